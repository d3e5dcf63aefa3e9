#include "Platform/System/DefaultApplication.hpp"

#include <signal.h>

#include <QProcess>

namespace grubin {

DefaultApplication::DefaultApplication(std::string program) : program_(std::move(program)) {}

DefaultApplication::~DefaultApplication() {
    for (QProcess* process : running_->findChildren<QProcess*>()) {
        process->disconnect();
        process->kill();
        process->waitForFinished();
    }
}

bool DefaultApplication::isOpening() const { return !running_->findChildren<QProcess*>().isEmpty(); }

void DefaultApplication::open(const std::string& address, Failed failed) {
    auto* process = new QProcess(running_.get());
    // xdg-open may stay for as long as the application it starts; nothing is read from it.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // The program holds termination signals back on its threads; the opener takes them as usual.
    process->setChildProcessModifier([] {
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        if (failed) failed();
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int exitCode, QProcess::ExitStatus status) {
                         if ((status != QProcess::NormalExit || exitCode != 0) && failed) failed();
                         process->deleteLater();
                     });
    process->start(QString::fromStdString(program_), {QString::fromStdString(address)});
}

} // namespace grubin
