#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Starting this program anew, for a language change or a reset of the
// store. The new instance starts only once this one has left its event
// loop and closed its window, so the two never write the store at once.
namespace Relaunch {
// Starts `program` detached with `arguments`; true when it started.
using Starter = std::function<bool(const QString &program, const QStringList &arguments)>;

// The toolkit options this process was started with (no program name),
// handed on so that the next instance runs on the same display.
void SetArguments(const QStringList &arguments);
QStringList Arguments();

// Tests see the request through their own starter; an empty one restores
// the real start of a detached process.
void SetStarter(Starter starter);

// Asks for a new instance once this one has ended; Cancel takes it back.
void Request();
void Cancel();
bool Pending();
// Starts the new instance when one was asked for; false when none was or
// it could not start.
bool StartPending();
} // namespace Relaunch
