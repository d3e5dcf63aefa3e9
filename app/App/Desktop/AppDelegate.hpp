#pragma once

#include <memory>
#include <string>
#include <vector>

#include "App/MainMenu.hpp"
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
class AppDelegate {
public:
    /// `arguments` are the process's, program path first. The main loop must outlive the delegate.
    AppDelegate(MainLoop& mainLoop, std::vector<std::string> arguments);
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    void applicationDidFinishLaunching();
    /// Links opened while the program runs, handed on together in the order given.
    void open(const std::vector<std::string>& links);
    /// The program was started again without links: the main window on the overview page.
    void reopen();
    /// The event loop is ending: the environment stops.
    void applicationWillTerminate();

    void perform(MenuAction action);
    bool isEnabled(MenuAction action) const;

    /// None before launching has finished.
    AppEnvironment* environment() const { return environment_.get(); }

private:
    void installMainMenu();

    MainLoop& mainLoop_;
    std::vector<std::string> arguments_;
    std::unique_ptr<AppEnvironment> environment_;
    Connection menuLanguageSubscription_;
    std::unique_ptr<QTranslator> qtTranslator_;
    bool hasStopped_ = false;
    /// Tasks posted to the main loop run only while this lives.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>();
};

} // namespace grubin
