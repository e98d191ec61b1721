/*
 * Gives every executable the same handling for --help, --version and wrong arguments. Prepare
 * registers the options on a parser, Handle parses and either answers, refuses or lets the program
 * go on, and Usage and Refuse print the help text. The program is always named by its bare file
 * name instead of the path it was started by. A QCoreApplication must exist first, because both
 * the name and the usage text come from its arguments.
 */
#include "CommandLine.h"

#include "BuildProfile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

namespace {
// The name a user types: on Windows that is without ".exe".
QString Program() {
    // The first argument is the path the program was started by, and only its last part is kept.
    QString name = QFileInfo(QCoreApplication::arguments().value(0)).fileName();
#ifdef Q_OS_WIN
    // Case-insensitive, so "PACK.EXE" also gives "PACK".
    if (name.endsWith(".exe", Qt::CaseInsensitive)) name.chop(4);
#endif
    return name;
}
} // namespace

void CommandLine::Prepare(QCommandLineParser &parser, bool toolkitOptions) {
    parser.addOption({{"h", "help"}, "Show this help and exit."});
    parser.addOption({{"v", "version"}, "Show the version and exit."});
    // Without the toolkit options, a toolkit switch such as -style is refused as unknown.
    if (!toolkitOptions) return;
    // Qt's own options come as single-dash words; the toolkit reads them
    // from the command line when the application object is made.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // These are hidden so they pass the parser without showing in the help. The value options take
    // their argument, so it is not read as a positional argument.
    const char *const withValue[] = {
        "platform",        "platformpluginpath", "platformtheme", "plugin",
        "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
        "display",         "geometry",           "style",         "stylesheet"};
    const char *const flags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
    for (const char *name : withValue) {
        QCommandLineOption option(name, QString(), "value");
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : flags) {
        QCommandLineOption option(name);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

std::optional<int> CommandLine::Handle(QCommandLineParser &parser, const QStringList &args) {
    // A parse error prints the message and usage on stderr and returns usageError.
    if (!parser.parse(args)) return Refuse(parser, parser.errorText());
    if (parser.isSet("help")) {
        // Help is checked before version, so a line with both prints only the help.
        std::fputs(qPrintable(Usage(parser)), stdout);
        return 0;
    }
    if (parser.isSet("version")) {
        std::printf("%s\n", qPrintable(VersionLine(Program())));
        return 0;
    }
    return std::nullopt;
}

QString CommandLine::VersionLine(const QString &program) {
    return QString("%1 %2 (release %3)")
        .arg(program, BuildProfile::version)
        .arg(BuildProfile::release);
}

// Example: started as "/usr/bin/orvella-pack" with command "add", the first place the path appears
// in the help becomes "orvella-pack add".
QString CommandLine::Usage(const QCommandLineParser &parser, const QString &command) {
    QString text = parser.helpText();
    const QString started = QCoreApplication::arguments().value(0);
    const int at = text.indexOf(started);
    const QString name = command.isEmpty() ? Program() : Program() + ' ' + command;
    // If the path is empty or absent from the text, the help is left as it is.
    if (!started.isEmpty() && at >= 0) text.replace(at, started.size(), name);
    return text;
}

int CommandLine::Refuse(const QCommandLineParser &parser, const QString &message,
                        const QString &command) {
    std::fprintf(stderr, "%s: %s\n%s", qPrintable(Program()), qPrintable(message),
                 qPrintable(Usage(parser, command)));
    return usageError;
}
