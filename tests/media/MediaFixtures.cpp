/*
 * Runs the ffmpeg CLI to make test clips and framemd5 listings, then turns those listings into
 * ordered hash lists grouped by media type. Run is the shared process helper: Clip and
 * SourceFrames pass it ffmpeg arguments, and SourceFrames' output feeds Hashes.
 */
#include "MediaFixtures.h"

#include <QProcess>
#include <QRegularExpression>

Fixtures::Result Fixtures::Run(const QString &program, const QStringList &args) {
    QProcess p;
    p.start(program, args);
    Result r;
    // Waits up to 120 s. On a timeout or crash, exit stays -1 and err holds the process error, so
    // a caller's exit == 0 check fails.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) {
        r.err = "did not finish: " + p.errorString().toUtf8();
        return r;
    }
    r.exit = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

bool Fixtures::Clip(const QString &path, bool video, bool audio, const QStringList &codecs,
                    int seconds) {
    // Each enabled lavfi source is its own input, video first. The codec options and the duration
    // come after the inputs, so they apply to the output.
    QStringList args = {"-hide_banner", "-loglevel", "error", "-y"};
    if (video)
        args << "-f"
             << "lavfi"
             << "-i"
             << "testsrc=size=160x120:rate=25";
    if (audio)
        args << "-f"
             << "lavfi"
             << "-i"
             << "sine=frequency=440:sample_rate=44100";
    args << "-t" << QString::number(seconds) << codecs << path;
    return Run("ffmpeg", args).exit == 0;
}

QMap<QString, QStringList> Fixtures::Hashes(const QByteArray &framemd5) {
    QMap<int, QString> types;
    QMap<QString, QStringList> out;
    // Header lines such as "#media_type 0: video" map a stream index to a type name. Data lines
    // have six comma fields: the stream index first and the hash last.
    static const QRegularExpression type("^#media_type (\\d+): (\\w+)$");
    for (const QByteArray &raw : framemd5.split('\n')) {
        const QString line = QString::fromLatin1(raw).trimmed();
        // Comment lines that are not media_type headers are skipped.
        if (line.startsWith('#')) {
            const auto m = type.match(line);
            if (m.hasMatch()) types[m.captured(1).toInt()] = m.captured(2);
            continue;
        }
        const QStringList fields = line.split(',');
        // A stream index with no header line maps to a default-constructed key, so its hashes are
        // still kept under that key.
        if (fields.size() == 6) out[types.value(fields[0].toInt())].append(fields[5].trimmed());
    }
    return out;
}

QByteArray Fixtures::SourceFrames(const QString &path) {
    // Passthrough: every decoded picture once, none dropped or doubled.
    return Run("ffmpeg", {"-hide_banner", "-loglevel", "error", "-i", path, "-fps_mode",
                          "passthrough", "-f", "framemd5", "-"})
        .out;
}
