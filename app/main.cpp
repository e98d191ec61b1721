#include "CommandLine.h"
#include "SoundOutput.h"
#include "Startup.h"

#include <QCoreApplication>
#include <QGuiApplication>

int main(int argc, char **argv) {
    // The program takes no files and no options of its own. A line is
    // answered before the window system is touched, so that --help and
    // --version work without a display; the toolkit's own options pass.
    if (argc > 1) {
        int lineCount = argc;
        QCoreApplication line(lineCount, argv);
        QCommandLineParser parser;
        parser.setApplicationDescription("Player for video courses.");
        CommandLine::Prepare(parser, true);
        if (const auto status = CommandLine::Handle(parser, line.arguments())) return *status;
        if (!parser.positionalArguments().isEmpty())
            return CommandLine::Refuse(parser, "takes no files; courses are opened in the window");
    }
    // Lets the desktop match the window to the installed menu entry.
    QGuiApplication::setDesktopFileName("orvella");
    SoundOutput::LeaveProcess(Startup::Run(argc, argv));
}
