/*
 * Records, shows and clears the do-not-disturb hot key kept in the model's general settings. A
 * click on the record button starts a recording: the service is suspended and the row filters
 * every event of the application, so the next key press anywhere in the program reaches handle.
 * handle reads the press with recordedPress and sorts it with decideHotKey, then writes the model
 * and stops, or stops, or beeps and keeps listening. stopRecording undoes both steps and runs on a
 * cancel, on a second click, on hiding, on leaving the program and in the destructor. refresh
 * rebuilds the visible state from the model and the service, and each change to the key ends with
 * it.
 */
#include "UI/Sections/HotKeyRow.hpp"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "Model/AppModel.hpp"
#include "Support/Localization/L10n.hpp"
#include "UI/Components/GelButton.hpp"
#include "UI/Components/IndicatorLamp.hpp"
#include "UI/Components/EngravedLabel.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {

namespace {

QString hotKeyText(std::string_view key) { return QString::fromStdString(L10n::tr(key)); }

GelButtonStyle recorderStyle(bool recording) {
    GelButtonStyle style;
    style.tint = recording ? GelButtonStyle::Tint::brass : GelButtonStyle::Tint::graphite;
    style.compact = true;
    return style;
}

} // namespace

// The order of the checks settles mixed presses: Shift+Delete still clears, since Shift is not
// command-like, while Ctrl+Delete falls through to the service as a possible combination. Escape
// cancels whatever modifiers are held. A press the service cannot turn into a hot key, or one it
// reserves, is refused.
HotKeyDecision decideHotKey(const RecordedPress& recorded) {
    const HotKeyService::KeyPress& press = recorded.press;
    const bool commandLike = press.control || press.alt || press.super;
    if (recorded.isDelete && !commandLike) return {HotKeyDecision::Kind::clear, std::nullopt};
    if (recorded.isEscape) return {HotKeyDecision::Kind::cancel, std::nullopt};
    std::optional<HotKey> hotKey = HotKeyService::hotKey(press);
    if (hotKey && !HotKeyService::isReserved(*hotKey)) return {HotKeyDecision::Kind::store, std::move(hotKey)};
    return {HotKeyDecision::Kind::refuse, std::nullopt};
}

// Only the four modifier flags, the Escape and delete tests and a keysym are kept; the rest of the
// event is dropped.
RecordedPress recordedPress(const QKeyEvent& event) {
    RecordedPress recorded;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    recorded.press.control = modifiers.testFlag(Qt::ControlModifier);
    recorded.press.alt = modifiers.testFlag(Qt::AltModifier);
    recorded.press.shift = modifiers.testFlag(Qt::ShiftModifier);
    recorded.press.super = modifiers.testFlag(Qt::MetaModifier);
    recorded.isEscape = event.key() == Qt::Key_Escape;
    recorded.isDelete = event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete;
    // On X11 the native key is the keysym; elsewhere Latin-1 keys carry theirs as the Qt key.
    std::uint32_t keysym = event.nativeVirtualKey();
    // When the native key is zero, Qt keys 1 to 255 serve as the keysym, e.g. Qt::Key_A (0x41)
    // gives 0x41; any other key keeps zero.
    if (keysym == 0 && event.key() > 0 && event.key() < 0x100) keysym = static_cast<std::uint32_t>(event.key());
    recorded.press.keysym = keysym;
    return recorded;
}

// Lays out the title and explanation on the left, the record and clear buttons on the right, then
// the amber taken warning and the automation hint below, and ends with refresh so texts and
// visibility match the stored key from the start.
HotKeyRow::HotKeyRow(AppModel& model, HotKeyService* service, AnimationDriver& animations, QWidget* parent)
    : QWidget(parent), model_(model), service_(service) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new EngravedLabel(hotKeyText("general.hotKey"), Typeface::label(12.5, QFont::Medium), Palette::ink,
                                       engraved(false)));
    auto* detail = new EngravedLabel(hotKeyText("general.hotKey.detail"), Typeface::label(10.5), Palette::inkFaint);
    detail->setWordWrap(true);
    texts->addWidget(detail);
    row->addLayout(texts, 1);
    row->addSpacing(8);
    recordButton_ = new GelButton(animations, QString(), recorderStyle(false));
    recordButton_->setMinimumWidth(54);
    // One button both starts and ends a recording; ending it with a click leaves the stored key as
    // it was, like Escape.
    connect(recordButton_, &QAbstractButton::clicked, this, [this] {
        if (recording_) stopRecording();
        else startRecording();
    });
    row->addWidget(recordButton_);
    clearButton_ = new GelButton(animations, QStringLiteral("\u2715"), recorderStyle(false));
    clearButton_->setToolTip(hotKeyText("general.hotKey.clear"));
    clearButton_->setAccessibleName(hotKeyText("general.hotKey.clear"));
    // The model is written first because refresh reads the key back from it, which hides this
    // button and, with no key stored, the warning.
    connect(clearButton_, &QAbstractButton::clicked, this, [this] {
        model_.update([](AppSettings& settings) { settings.general.doNotDisturbHotKey.reset(); });
        refresh();
    });
    row->addWidget(clearButton_);
    column->addLayout(row);

    warning_ = new QWidget;
    auto* warningRow = new QHBoxLayout(warning_);
    warningRow->setContentsMargins(0, 0, 0, 0);
    warningRow->setSpacing(8);
    warningRow->addWidget(new IndicatorLamp(animations, IndicatorLamp::Glow::amber, 9));
    auto* taken = new EngravedLabel(hotKeyText("general.hotKey.taken"), Typeface::label(10.5), Palette::ink);
    taken->setWordWrap(true);
    warningRow->addWidget(taken, 1);
    column->addWidget(warning_);
    auto* hint = new EngravedLabel(hotKeyText("general.automation.hint"), Typeface::label(10.5), Palette::inkFaint);
    hint->setWordWrap(true);
    column->addWidget(hint);
    // Leaving the program ends a recording as a cancel.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) stopRecording();
    });
    refresh();
}

// Ending a recording here takes the filter off the application and resumes the service before the
// row goes away.
HotKeyRow::~HotKeyRow() { stopRecording(); }

bool HotKeyRow::showsTakenWarning() const {
    // With no key stored there is no warning, whatever the service reports.
    if (!model_.settings().general.doNotDisturbHotKey) return false;
    // The service's own flag also covers a failed re-registration after a cancelled recording.
    return service_ != nullptr ? service_->isTaken() : model_.isHotKeyTaken().value();
}

void HotKeyRow::refresh() {
    const std::optional<HotKey>& stored = model_.settings().general.doNotDisturbHotKey;
    // The record button shows the recording prompt while recording, else the stored key's display
    // text, or the record prompt when no key is stored; the clear button is hidden while
    // recording.
    recordButton_->setLook(recorderStyle(recording_));
    recordButton_->setText(recording_ ? hotKeyText("general.hotKey.recording")
                                      : (stored ? QString::fromStdString(stored->display) : hotKeyText("general.hotKey.record")));
    // Without global keys on this desktop there is nothing to record.
    recordButton_->setEnabled(service_ != nullptr && service_->isAvailable());
    clearButton_->setVisible(stored.has_value() && !recording_);
    warning_->setVisible(showsTakenWarning());
}

void HotKeyRow::startRecording() {
    // A second start, or one without a service, does nothing. The service stays suspended for the
    // whole recording until stopRecording resumes it, and the filter sits on qApp, so presses in
    // any window of the program arrive.
    if (recording_ || service_ == nullptr) return;
    recording_ = true;
    service_->suspend();
    qApp->installEventFilter(this);
    refresh();
}

void HotKeyRow::stopRecording() {
    // Returns at once when not recording, so the hide, state-change and destructor paths can all
    // call it; it never touches the stored key, so on its own it acts as a cancel.
    if (!recording_) return;
    recording_ = false;
    qApp->removeEventFilter(this);
    if (service_ != nullptr) service_->resume();
    refresh();
}

void HotKeyRow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Hiding the row ends any recording in progress.
    stopRecording();
}

bool HotKeyRow::eventFilter(QObject* watched, QEvent* event) {
    // When not recording, every event passes on; while recording, shortcut overrides, key presses
    // and key releases of any object are swallowed and all other events pass on.
    if (!recording_) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Claimed here, so no shortcut fires; the press then arrives as a key press.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        handle(static_cast<const QKeyEvent&>(*event));
        return true;
    }
    // Releases are swallowed as well while recording, so only presses take part.
    if (event->type() == QEvent::KeyRelease) return true;
    return QWidget::eventFilter(watched, event);
}

// A refused press beeps and leaves the recording running for another try; clear and store write
// the model before stopRecording, whose refresh then shows the new state.
void HotKeyRow::handle(const QKeyEvent& event) {
    const HotKeyDecision decision = decideHotKey(recordedPress(event));
    switch (decision.kind) {
    case HotKeyDecision::Kind::clear:
        model_.update([](AppSettings& settings) { settings.general.doNotDisturbHotKey.reset(); });
        stopRecording();
        break;
    case HotKeyDecision::Kind::cancel: stopRecording(); break;
    case HotKeyDecision::Kind::store:
        model_.update([&](AppSettings& settings) { settings.general.doNotDisturbHotKey = decision.hotKey; });
        stopRecording();
        break;
    case HotKeyDecision::Kind::refuse: QApplication::beep(); break;
    }
}

} // namespace grubin
