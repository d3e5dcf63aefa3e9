#pragma once

#include <QWidget>
#include <filesystem>
#include <memory>
#include <vector>

#include "Foundation/MainLoop.hpp"
#include "Foundation/Signal.hpp"

class QLabel;
class QPushButton;

namespace grubin {

class PermissionReporting;

/// The guide's card: the program's icon, a title, the text that names the unreadable folder and
/// a close button.
class TrashAccessCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int iconSide = 64;
    static constexpr int textWidth = 250;
    static constexpr double cornerRadius = 10;

    TrashAccessCard(const std::filesystem::path& unreadableFolder, std::function<void()> close,
                       QWidget* parent = nullptr);
    QString body() const;
    QPushButton& closeButton() const { return *closeButton_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* body_;
    QPushButton* closeButton_;
};

/// Leads the user to letting the program read the home Trash: a small card floats near the
/// bottom of the screen, naming the folder that cannot be read, until access is granted, the user
/// closes it, or five minutes pass. The desktop has no settings pane that grants the access, so
/// the card stays where it first appeared. Main thread only.
class TrashAccessGuide {
public:
    static constexpr TimeInterval expiryDelay = 300;
    /// The card's distance above the bottom of the screen's visible area.
    static constexpr int bottomInset = 40;

    /// `unreadableFolder` is the home Trash the permission centre probes; `loop` outlives the guide.
    TrashAccessGuide(MainLoop& loop, std::filesystem::path unreadableFolder);
    ~TrashAccessGuide();
    TrashAccessGuide(const TrashAccessGuide&) = delete;
    TrashAccessGuide& operator=(const TrashAccessGuide&) = delete;

    /// Starts, or restarts, the guidance; with access already granted it shows nothing. No
    /// settings pane grants the access on this desktop, so none is opened.
    void begin(const PermissionReporting& permissions);
    /// Ends the guidance at once; harmless when nothing shows.
    void close();

    /// The card's window while the guidance runs.
    QWidget* panel() const { return panel_.get(); }
    bool isShown() const { return panel_ != nullptr; }

private:
    void show();
    /// Moves the card beside the window where access is granted; this desktop has none, so the
    /// card keeps its place.
    void placeBesideSystemSettings();

    MainLoop& loop_;
    const std::filesystem::path unreadableFolder_;
    std::unique_ptr<QWidget> panel_;
    Connection subscription_;
    TimerToken expiry_;
    /// Placements are never cancelled: they find no card after a close and do nothing.
    std::vector<TimerToken> placements_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace grubin
