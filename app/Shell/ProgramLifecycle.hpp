#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Model/MainMenu.hpp"
#include "Foundation/MainLoop.hpp"
#include "Foundation/Signal.hpp"

class QTranslator;

namespace grubin {

class AppEnvironment;

/// Where the Qt application talks to the program: when launching has finished it builds the
/// environment, installs the main menu (and rebuilds it whenever the interface language changes)
/// and starts the environment; afterwards it routes links, reopen requests, the menu's actions
/// and the end of the program to the environment. Before launching has finished all of these
/// are dropped. Main thread only.
///
/// Every end of the program takes one road: what the user confirmed is carried out (an emptying
/// under way finishes and is booked), the state is written, and from its first write on nothing
/// may hold the process back for longer than `teardownLimit`. A quit that Qt is asked for from
/// elsewhere (the session manager's) takes the same road.
class ProgramLifecycle {
public:
    /// The longest the end waits for an emptying the user confirmed.
    static constexpr TimeInterval confirmedWorkLimit = 20;
    /// The longest the process may take to end once the state is being written.
    static constexpr TimeInterval teardownLimit = 2;
    /// The longest the process may take to end from the moment its end is asked, wherever the main
    /// thread waits meanwhile.
    static constexpr TimeInterval endingLimit = confirmedWorkLimit + teardownLimit;
    /// The longest a signal that comes while the program starts may take to end it.
    static constexpr TimeInterval interruptedStartLimit = 0.5;
    /// How long the end waits on an X server that takes nothing it is sent before it lets the
    /// display go, well within `teardownLimit`.
    static constexpr TimeInterval displayPatience = 0.5;

    /// `arguments` are the process's, program path first. The main loop must outlive it. Made
    /// once the Qt application exists: it hears the application's quit and the end of its loop.
    ProgramLifecycle(MainLoop& mainLoop, std::vector<std::string> arguments);
    ~ProgramLifecycle();
    ProgramLifecycle(const ProgramLifecycle&) = delete;
    ProgramLifecycle& operator=(const ProgramLifecycle&) = delete;

    void finishLaunching();
    /// Links opened while the program runs, handed on together in the order given.
    void open(const std::vector<std::string>& links);
    /// The program was started again without links: the main window on the overview page.
    void reopen();
    /// A termination signal, Quit, the session or the model asks the program to end: once what
    /// the user confirmed is done (or `confirmedWorkLimit` has passed) the event loop ends, and
    /// the process ends within `endingLimit` of this request. Later requests meanwhile change
    /// nothing.
    void requestTermination();
    /// The event loop is ending: the environment stops and writes the state, and the process has
    /// `teardownLimit` for both and the rest before it ends with `exitStatus` regardless.
    void eventLoopWillEnd(int exitStatus = 0);
    /// The process is ending without its event loop (Qt ends it so when the X server goes away):
    /// the same end as a request's, the main loop's posted tasks run by `runPostedTasks` while it
    /// waits for what the user confirmed.
    void processWillExit(int exitStatus, const std::function<void()>& runPostedTasks);

    void perform(MenuAction action);
    bool isEnabled(MenuAction action) const;

    /// None before launching has finished.
    AppEnvironment* environment() const { return environment_.get(); }

private:
    class QuitFilter;

    void installMainMenu();
    /// Asks Qt to quit, which closes the windows (the main window keeps its frame) before the
    /// loop ends: the writing begins here, so the teardown's limit is armed first.
    void endEventLoop();

    MainLoop& mainLoop_;
    std::vector<std::string> arguments_;
    std::unique_ptr<AppEnvironment> environment_;
    Connection menuLanguageSubscription_;
    std::unique_ptr<QTranslator> qtTranslator_;
    bool hasStopped_ = false;
    bool isEnding_ = false;
    /// Whether the quit under way is the one `endEventLoop` asked for.
    bool isQuitting_ = false;
    std::unique_ptr<QuitFilter> quitFilter_;
    TimerToken confirmedWorkTimer_;
    /// Tasks posted to the main loop run only while this lives.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>();
};

} // namespace grubin
