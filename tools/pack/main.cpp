// orvella-pack: the course publisher's tool for media files.
//
//   orvella-pack pack --course HEX --item HEX [--key HEX] [--version 1|2|3] [--low]
//                     [--out DIR] INPUT
//   orvella-pack verify --course HEX [--key HEX] [--output FILE] FILE.kavo
//   orvella-pack course OUTLINE.json --out OUT [--version 1|2|3]
//
// Every failure ends with one line on stderr and exit status 1; a line the
// tool cannot read ends with its usage and status 2.

#include "CommandLine.h"
#include "CourseCommand.h"
#include "Packer.h"
#include "Verifier.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <new>

extern "C" {
#include <libavutil/log.h>
}

namespace {
// QByteArray::fromHex skips characters that are not hex digits, so the length and every character
// are checked here. For --course (12 bytes), 24 hex digits pass, while 23 digits or a "g" anywhere
// fail.
QByteArray Hex(const QString &option, const QString &value, int bytes) {
    const QByteArray raw = value.toLatin1();
    const QByteArray decoded = QByteArray::fromHex(raw);
    bool digits = raw.size() == 2 * bytes;
    for (char c : raw)
        digits = digits && isxdigit(uchar(c));
    if (!digits || decoded.size() != bytes)
        throw PackError{QString("%1 needs %2 hexadecimal digits").arg(option).arg(2 * bytes)};
    return decoded;
}

// The options of each command; a command's line is parsed by a parser of
// its own, so that --version after "pack" is the container version.
void AddOptions(QCommandLineParser &parser, const QString &command) {
    // These option objects are shared between commands. "pack" declares its own --version so that
    // its help text can show the default.
    const QCommandLineOption course("course", "Course id, 24 hexadecimal digits.", "HEX");
    const QCommandLineOption key("key", "Content key, 62 hexadecimal digits.", "HEX");
    const QCommandLineOption version("version", "Container version, 1, 2 or 3.", "N");
    // Help is declared as a plain option because main checks it after the command's own parse and
    // prints CommandLine::Usage.
    parser.addOption({{"h", "help"}, "Show this help and exit."});
    if (command == "pack") {
        parser.setApplicationDescription("Turns an MP4 or MKV file into a media file.");
        parser.addOptions({course,
                           {"item", "Item id, 24 hexadecimal digits.", "HEX"},
                           key,
                           {"version", "Container version, 1, 2 or 3 (default 3).", "N"},
                           {"low", "Mark the file as the low-complexity variant."},
                           {"out", "Folder for the media file (default .).", "DIR"}});
        // Run requires exactly one positional argument for both pack and verify.
        parser.addPositionalArgument("INPUT", "The MP4 or MKV file.");
    } else if (command == "verify") {
        parser.setApplicationDescription("Checks a media file by decoding it whole.");
        parser.addOptions(
            {course, key, {"output", "Where the decoded stream goes (default pipe:1).", "FILE"}});
        parser.addPositionalArgument("FILE.kavo", "The media file.");
    } else {
        parser.setApplicationDescription(
            "Builds a course from an outline, in two parts: OUT/publish/ (media files and "
            "pictures) is what you upload to the content hosts; OUT/private/ (the course "
            "descriptions with their content keys, and the licences with theirs) is for the "
            "course service only and must never be uploaded to a content host.");
        // The course command gets no --course or --key options; it is run with its whole line, and
        // this parse only checks that line and serves --help.
        parser.addOptions({version,
                           {"out",
                            "Output folder: publish/ and private/ go there; orvella-server "
                            "--root OUT serves both.",
                            "OUT"}});
        parser.addPositionalArgument("OUTLINE.json", "The course outline.");
    }
}

// Handles only pack and verify; main runs the course command before calling this. The checks
// shared by both commands come first, so a bad --course is reported before anything particular to
// one command.
int Run(const QString &command, const QCommandLineParser &a) {
    if (a.positionalArguments().size() != 1) throw PackError{"exactly one file is needed"};
    if (!a.isSet("course")) throw PackError{"--course is needed"};
    const QByteArray course = Hex("--course", a.value("course"), 12);
    // Without --key the content key stays empty; pack rejects that below for versions 1 and 2,
    // while verify passes the empty key to the reader as it is.
    const QByteArray key = a.isSet("key") ? Hex("--key", a.value("key"), 31) : QByteArray();
    if (command == "pack") {
        PackOptions o;
        o.input = a.positionalArguments()[0];
        o.courseId = course;
        o.contentKey = key;
        if (!a.isSet("item")) throw PackError{"--item is needed"};
        o.itemId = Hex("--item", a.value("item"), 12);
        bool number = true;
        // toInt clears number for text such as "x"; "4" is a number but fails the range test.
        // Without --version the default is 3.
        o.version = a.isSet("version") ? a.value("version").toInt(&number) : 3;
        if (!number || o.version < 1 || o.version > 3) throw PackError{"--version is 1, 2 or 3"};
        if (o.version != 3 && key.isEmpty())
            throw PackError{"--key is needed for versions 1 and 2"};
        o.low = a.isSet("low");
        o.outDir = a.isSet("out") ? a.value("out") : ".";
        // Pack reports its failures by throwing PackError, which main turns into one stderr line.
        const PackResult r = Packer::Pack(o);
        // A cover picture does not fail the run: the warning goes to stderr, while stdout still
        // gets the usual lines.
        if (!r.cover.isEmpty())
            std::fprintf(stderr,
                         "orvella-pack: warning: %s has a cover picture, which a media file "
                         "cannot carry; give the item an \"img\" (orvella-pack course does "
                         "that)\n",
                         qPrintable(o.input));
        // The file's path comes first, then the size and time in the form of an item's "size" and
        // "time" fields.
        std::printf("%s\n", qPrintable(r.path));
        std::printf("\"size\": %lld\n", static_cast<long long>(r.payloadSize));
        std::printf("\"time\": %lld\n", static_cast<long long>(r.timeMs));
        return 0;
    }
    VerifyOptions o;
    o.file = a.positionalArguments()[0];
    o.courseId = course;
    o.contentKey = key;
    // By default the frame list goes to standard output.
    Verifier::Verify(o, a.isSet("output") ? a.value("output") : "pipe:1");
    return 0;
}

// The tool speaks in its own one-line errors; Qt's and FFmpeg's chatter
// would only bury them.
void Quiet(QtMsgType, const QMessageLogContext &, const QString &) {}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // Together, the two silencers leave the tool's own error line as the only text on stderr.
    qInstallMessageHandler(Quiet);
    av_log_set_level(AV_LOG_QUIET);

    QCommandLineParser parser;
    parser.setApplicationDescription("The course publisher's tool for media files.");
    CommandLine::Prepare(parser);
    parser.addPositionalArgument("command", "pack, verify or course; COMMAND --help tells more.",
                                 "COMMAND [options]");
    // Everything after the command word is kept as positional arguments, so the command's own
    // options reach the second parser and are not rejected here.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    // When Handle returns a status, the program ends with it.
    if (const auto status = CommandLine::Handle(parser, app.arguments())) return *status;
    const QStringList line = parser.positionalArguments();
    if (line.isEmpty()) return CommandLine::Refuse(parser, "no command given");
    const QString command = line[0];
    if (command != "pack" && command != "verify" && command != "course")
        return CommandLine::Refuse(parser, "unknown command " + command);

    QCommandLineParser options;
    AddOptions(options, command);
    // QCommandLineParser treats the first element as the program name, so the program name goes in
    // front of the words after the command.
    if (!options.parse(QStringList{app.arguments()[0]} + line.mid(1)))
        return CommandLine::Refuse(options, options.errorText(), command);
    if (options.isSet("help")) {
        std::fputs(qPrintable(CommandLine::Usage(options, command)), stdout);
        return 0;
    }

    // The course command parses its line again by itself, so it gets the program name followed by
    // the whole line, including the word "course".
    if (command == "course") return RunCourseCommand(QStringList{app.arguments()[0]} + line);
    // Only PackError and std::bad_alloc become one-line messages; both lead to status 1 below.
    try {
        return Run(command, options);
    } catch (const PackError &e) {
        std::fprintf(stderr, "orvella-pack: %s\n", qPrintable(e.message));
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "orvella-pack: out of memory\n");
    }
    return 1;
}
