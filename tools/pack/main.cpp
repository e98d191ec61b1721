// orvella-pack: the course publisher's tool for media files.
//
//   orvella-pack pack --course HEX --item HEX [--key HEX] [--version 1|2|3] [--low]
//                     [--out DIR] INPUT
//   orvella-pack verify --course HEX [--key HEX] [--output FILE] FILE.kavo
//
// Every failure ends with one line on stderr and exit status 1.

#include "CourseCommand.h"
#include "Packer.h"
#include "Settings.h"
#include "Verifier.h"

#include <QCoreApplication>
#include <QMap>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <new>

extern "C" {
#include <libavutil/log.h>
}

namespace {
const char usage[] =
    "usage: orvella-pack pack --course HEX --item HEX [--key HEX] [--version 1|2|3] [--low]\n"
    "                         [--out DIR] INPUT\n"
    "       orvella-pack verify --course HEX [--key HEX] [--output FILE] FILE.kavo\n"
    "       orvella-pack course OUTLINE.json --out ROOT [--version 1|2|3]\n";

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

struct Arguments {
    QString command;
    QMap<QString, QString> values;
    QStringList flags;
    QStringList files;
};

Arguments Parse(const QStringList &args) {
    static const QStringList withValue = {"--course",  "--item", "--key",
                                          "--version", "--out",  "--output"};
    static const QStringList bare = {"--low"};
    Arguments a;
    if (args.size() < 2) throw PackError{"no command given"};
    a.command = args[1];
    for (int i = 2; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (withValue.contains(arg)) {
            if (++i == args.size()) throw PackError{arg + " needs a value"};
            a.values[arg] = args[i];
        } else if (bare.contains(arg)) {
            a.flags << arg;
        } else if (arg.startsWith("--")) {
            throw PackError{"unknown option " + arg};
        } else {
            a.files << arg;
        }
    }
    if (a.files.size() != 1) throw PackError{"exactly one file is needed"};
    if (!a.values.contains("--course")) throw PackError{"--course is needed"};
    return a;
}

int Run(const QStringList &args) {
    const Arguments a = Parse(args);
    const QByteArray course = Hex("--course", a.values["--course"], 12);
    const QByteArray key =
        a.values.contains("--key") ? Hex("--key", a.values["--key"], 31) : QByteArray();
    if (a.command == "pack") {
        PackOptions o;
        o.input = a.files[0];
        o.courseId = course;
        o.contentKey = key;
        if (!a.values.contains("--item")) throw PackError{"--item is needed"};
        o.itemId = Hex("--item", a.values["--item"], 12);
        bool number = true;
        o.version = a.values.value("--version", "3").toInt(&number);
        if (!number || o.version < 1 || o.version > 3) throw PackError{"--version is 1, 2 or 3"};
        if (o.version != 3 && key.isEmpty())
            throw PackError{"--key is needed for versions 1 and 2"};
        o.low = a.flags.contains("--low");
        o.outDir = a.values.value("--out", ".");
        const PackResult r = Packer::Pack(o);
        if (!r.cover.isEmpty())
            std::fprintf(stderr,
                         "orvella-pack: warning: %s has a cover picture, which a media file "
                         "cannot carry; give the item an \"img\" (orvella-pack course does "
                         "that)\n",
                         qPrintable(o.input));
        std::printf("%s\n", qPrintable(r.path));
        std::printf("\"size\": %lld\n", static_cast<long long>(r.payloadSize));
        std::printf("\"time\": %lld\n", static_cast<long long>(r.timeMs));
        return 0;
    }
    if (a.command == "verify") {
        VerifyOptions o;
        o.file = a.files[0];
        o.courseId = course;
        o.contentKey = key;
        Verifier::Verify(o, a.values.value("--output", "pipe:1"));
        return 0;
    }
    throw PackError{"unknown command " + a.command};
}

// The tool speaks in its own one-line errors; Qt's and FFmpeg's chatter
// would only bury them.
void Quiet(QtMsgType, const QMessageLogContext &, const QString &) {}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(Quiet);
    av_log_set_level(AV_LOG_QUIET);
    // The reader reads its two settings from the record; a tool has no
    // database, so the defaults stand.
    Settings::Install(new Settings);
    if (argc > 1 && std::strcmp(argv[1], "course") == 0) return RunCourseCommand(app.arguments());
    try {
        return Run(app.arguments());
    } catch (const PackError &e) {
        std::fprintf(stderr, "orvella-pack: %s\n", qPrintable(e.message));
        if (e.message == "no command given" || e.message.startsWith("unknown"))
            std::fputs(usage, stderr);
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "orvella-pack: out of memory\n");
    }
    return 1;
}
