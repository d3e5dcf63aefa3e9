/*
 * Builds the privacy-policy address from the product's site base and the interface language, and
 * passes it to a caller-given opener.
 */
#include "UI/Sections/ProductSite.hpp"

#include <QUrlQuery>

#include "Support/Localization/L10n.hpp"
#include "UI/Sections/ProductInfo.hpp"

namespace grubin::ProductSite {

QUrl privacyPolicyUrl(std::string_view base, AppLanguage language) {
    // A base that fails strict parsing, is not https, or has no host yields an empty QUrl.
    QUrl url(QString::fromUtf8(base.data(), static_cast<qsizetype>(base.size())), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QStringLiteral("https") || url.host().isEmpty()) return {};
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    url.setPath(path + QStringLiteral("/privacy.html"));
    QUrlQuery query;
    const std::string_view code = rawValue(language);
    query.addQueryItem(QStringLiteral("lang"), QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size())));
    // The new query replaces any query the base carried.
    url.setQuery(query);
    return url;
}

// Does nothing when no opener is given or when the address came back empty.
void openPrivacyPolicy(const std::function<void(const std::string& address)>& openWebPage) {
    const QUrl url = privacyPolicyUrl(ProductInfo::siteBase, L10n::language());
    // Only a web page over https is ever opened.
    if (openWebPage && url.isValid() && url.scheme() == QStringLiteral("https"))
        openWebPage(url.toString(QUrl::FullyEncoded).toStdString());
}

} // namespace grubin::ProductSite
