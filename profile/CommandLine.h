#pragma once

#include <QCommandLineParser>
#include <QStringList>
#include <optional>

// The common face of every executable's command line: --help and --version
// answer on stdout with status 0; a mistake prints the usage on stderr and
// ends with status 2, as Unix tools do.
namespace CommandLine {
constexpr int usageError = 2;

// Adds --help and --version; with `toolkitOptions` also the options the GUI
// toolkit reads itself (-platform, -style, ...), hidden, so that they pass.
void Prepare(QCommandLineParser &parser, bool toolkitOptions = false);

// Parses `args` (the program name first). Returns the status to end with
// when the line was answered or refused, nothing when the program goes on.
// Needs a QCoreApplication for the usage text.
std::optional<int> Handle(QCommandLineParser &parser, const QStringList &args);

// "orvella-pack 5.3.3.33 (release 33)"
QString VersionLine(const QString &program);

// The usage text with the bare program name instead of the path it was
// started by, followed by `command` for a tool's sub-command.
QString Usage(const QCommandLineParser &parser, const QString &command = QString());

// Prints "program: message" and the usage on stderr; returns usageError.
int Refuse(const QCommandLineParser &parser, const QString &message,
           const QString &command = QString());
} // namespace CommandLine
