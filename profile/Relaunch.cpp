/*
 * Records a relaunch request and the arguments to hand on. StartPending clears the request and
 * starts this same executable, either through the test starter or as a detached process.
 */
#include "Relaunch.h"

#include <QCoreApplication>
#include <QProcess>

namespace {
// GUI thread only, like everything that asks for a restart.
QStringList handedOn;
Relaunch::Starter starter;
bool pending = false;
} // namespace

void Relaunch::SetArguments(const QStringList &arguments) {
    handedOn = arguments;
}

QStringList Relaunch::Arguments() {
    return handedOn;
}

void Relaunch::SetStarter(Starter s) {
    starter = std::move(s);
}

void Relaunch::Request() {
    pending = true;
}

void Relaunch::Cancel() {
    pending = false;
}

bool Relaunch::Pending() {
    return pending;
}

bool Relaunch::StartPending() {
    if (!pending) return false;
    // Cleared before starting, so a second call starts nothing, even when this start failed.
    pending = false;
    const QString program = QCoreApplication::applicationFilePath();
    return starter ? starter(program, handedOn) : QProcess::startDetached(program, handedOn);
}
