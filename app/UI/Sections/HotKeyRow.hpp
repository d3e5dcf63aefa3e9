#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "Models/HotKey.hpp"
#include "Platform/Input/HotKeyService.hpp"
#include "UI/Theme/Animation.hpp"

class QKeyEvent;

namespace grubin {

class AppModel;
class EngravedLabel;
class GelButton;

/// What a key press does while the do-not-disturb key is being recorded.
struct HotKeyDecision {
    enum class Kind {
        /// Delete or Forward Delete without Ctrl, Alt or Super: no key.
        clear,
        /// Escape: the key stays as it was.
        cancel,
        /// A combination the service offers and does not reserve.
        store,
        /// Not a combination, or a reserved one: the recording goes on.
        refuse,
    };
    Kind kind = Kind::refuse;
    std::optional<HotKey> hotKey;
};

/// A press in the recorder's terms: Escape and the two delete keys apart, else the service's.
struct RecordedPress {
    bool isEscape = false;
    bool isDelete = false;
    HotKeyService::KeyPress press;
};
HotKeyDecision decideHotKey(const RecordedPress& recorded);
/// The recorder's reading of a Qt key event.
RecordedPress recordedPress(const QKeyEvent& event);

/// The do-not-disturb hot key: shows it, records a new one from the next key press in the
/// program, clears it, and warns while the desktop refuses it.
class HotKeyRow : public QWidget {
    Q_OBJECT

public:
    /// The model outlives the view.
    HotKeyRow(AppModel& model, HotKeyService* service, AnimationDriver& animations,
              QWidget* parent = nullptr);
    ~HotKeyRow() override;
    void refresh();
    bool isRecording() const { return recording_; }
    void startRecording();
    void stopRecording();
    GelButton& recordButton() const { return *recordButton_; }
    GelButton& clearButton() const { return *clearButton_; }
    bool showsTakenWarning() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void handle(const QKeyEvent& event);

    AppModel& model_;
    HotKeyService* service_;
    bool recording_ = false;
    GelButton* recordButton_;
    GelButton* clearButton_;
    QWidget* warning_;
};

} // namespace grubin
