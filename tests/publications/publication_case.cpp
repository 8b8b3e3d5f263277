// publication_case DRIVER CASE_DIR WORK_DIR: one case of the conformance
// suite. Copies the case's publication source (without the runner's files)
// to WORK_DIR, packs it, plays it with the driver and compares the
// transcript with expected.txt (a diff when they differ) and, when the case
// has expected.png, the screenshot with it within the case's tolerance.
//
// case.ini (optional), one key a line:
//   args=...        the publication's command line (blank-separated, quotes allowed)
//   exit=N          the driver's expected exit code (default 0)
//   timeout=S       passed to the driver as --timeout
//   screenshot=F    the file the scenario's screenshot writes (default screen.png)
//   tolerance=N     largest difference of a colour channel that still counts as equal (default 0)
//   pixels=N        number of pixels allowed to differ beyond the tolerance (default 0)
//                   (both also for the expected-NAME.png below)
//   mask-NAME=X,Y,W,H  a rectangle of the screenshot NAME.png painted over
//                   before it is compared (something that plays in real
//                   time there, such as a Flash movie); its golden image
//                   holds the same painted rectangle
//   source=DIR      the publication source folder, relative to the case
//                   (default: the case folder itself), so a case can drive
//                   a publication kept elsewhere, such as the demo
//   known=REASON    a known failure: the transcript is expected to differ
//                   from expected.txt (which says what the publication must
//                   do); the case fails once it matches, so the mark goes.
//                   The case keeps its current (wrong) transcript in
//                   known.txt and fails when the transcript differs from
//                   that too, so a known failure that changes is seen
//
//   copy-env=VAR PATH [KIND]  copies the file the environment variable VAR
//                   names (a build product, such as a plug-in library) to
//                   PATH in the publication's source before packing; with
//                   KIND, the copy's pack.ini gives it that member kind
//                   (10 for a plug-in)
//
//   beside=FILE...  copies these files of the case into the work folder,
//                   beside the container, before the driver runs (what a
//                   publication finds in its own folder, such as variables
//                   an earlier run saved); they are left out of the container
//
//   serve=DIR       serves DIR (relative to the case) over HTTP on 127.0.0.1
//                   while the driver runs (GET and HEAD, 404 for anything
//                   else); the port goes into port.txt beside the container,
//                   where the publication reads it
//
// Besides expected.png, each expected-NAME.png of the case is compared with
// the screenshot NAME.png that the scenario writes (one a page of a long
// publication, say).
//
// The work folder starts empty on every run: nothing a publication wrote
// in an earlier run (a saved variables file) is there to be read back.
//
// A sub-folder other/ of the case is a second publication: it is packed
// into other.pkg beside the case's own container (for the switch to another
// publication) and left out of the case's container.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <cstdio>
#include <memory>
#include <vector>

#include "case_http_server.h"
#include "support/golden_image.h"
#include "tools/pack/packer.h"

using tavrin::test::compareWithGoldenFile;
using tavrin::test::GoldenResult;

namespace {

const QStringList kRunnerFiles{QStringLiteral("scenario.txt"), QStringLiteral("expected.txt"),
                               QStringLiteral("expected.png"), QStringLiteral("case.ini"), QStringLiteral("known.txt")};

int fail(const QString& why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why));
    return 1;
}

QStringList lines(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.isEmpty() ? QStringList{} : text.split(u'\n');
}

// A line diff (longest common subsequence; transcripts are short).
QString diff(const QStringList& expected, const QStringList& actual, const char* expectedName = "expected.txt")
{
    const qsizetype n = expected.size(), m = actual.size();
    std::vector<std::vector<int>> lcs(size_t(n + 1), std::vector<int>(size_t(m + 1), 0));
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            lcs[size_t(i)][size_t(j)] = expected[i] == actual[j]
                ? lcs[size_t(i + 1)][size_t(j + 1)] + 1
                : qMax(lcs[size_t(i + 1)][size_t(j)], lcs[size_t(i)][size_t(j + 1)]);
    QString out = QStringLiteral("--- %1\n+++ transcript\n").arg(QLatin1String(expectedName));
    qsizetype i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && expected[i] == actual[j]) {
            out += QStringLiteral("  ") + expected[i++] + u'\n';
            ++j;
        } else if (j < m && (i == n || lcs[size_t(i)][size_t(j + 1)] >= lcs[size_t(i + 1)][size_t(j)])) {
            out += QStringLiteral("+ ") + actual[j++] + u'\n';
        } else {
            out += QStringLiteral("- ") + expected[i++] + u'\n';
        }
    }
    return out;
}

QStringList splitArgs(const QString& text)
{
    QStringList args;
    const QRegularExpression word(QStringLiteral("\"([^\"]*)\"|(\\S+)"));
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        args.append(m.captured(1).isNull() ? m.captured(2) : m.captured(1));
    }
    return args;
}

const QString kOtherFolder = QStringLiteral("other");

// expected-NAME.png: the golden image of the screenshot NAME.png.
bool isGoldenFile(const QString& relative)
{
    return !relative.contains(u'/') && relative.startsWith(QLatin1String("expected-")) &&
           relative.endsWith(QLatin1String(".png"));
}

bool compareScreenshot(const QString& caseDir, const QString& workDir, const QString& screenshot,
                       const QString& golden, const QHash<QString, QString>& ini)
{
    QImage got(workDir + u'/' + screenshot);
    if (got.isNull()) {
        std::fprintf(stderr, "no screenshot %s\n", qPrintable(screenshot));
        return false;
    }
    const QString mask = ini.value(QStringLiteral("mask-") + QFileInfo(screenshot).completeBaseName().toLower());
    if (!mask.isEmpty()) {
        const QStringList v = mask.split(u',');
        if (v.size() != 4) {
            std::fprintf(stderr, "mask for %s is not X,Y,W,H: %s\n", qPrintable(screenshot), qPrintable(mask));
            return false;
        }
        got = got.convertToFormat(QImage::Format_RGB32);
        QPainter(&got).fillRect(QRect(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt()), Qt::magenta);
    }
    const GoldenResult r = compareWithGoldenFile(
        got, caseDir + u'/' + golden, workDir, QFileInfo(screenshot).completeBaseName(),
        {ini.value(QStringLiteral("tolerance")).toInt(), ini.value(QStringLiteral("pixels")).toLongLong()});
    if (!r.ok)
        std::fprintf(stderr, "screenshot %s differs: %s\n", qPrintable(screenshot), qPrintable(r.message));
    return r.ok;
}

bool copySource(const QString& from, const QString& to, QString* error, bool withOther = false,
                const QStringList& besideFiles = {})
{
    QDir(to).removeRecursively();
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(from).relativeFilePath(path);
        if (kRunnerFiles.contains(relative) || isGoldenFile(relative) || besideFiles.contains(relative) ||
            relative.startsWith(QStringLiteral("served/")))
            continue;
        if (!withOther && relative.startsWith(kOtherFolder + u'/'))
            continue;
        const QString target = to + u'/' + relative;
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(path, target)) {
            *error = QStringLiteral("cannot copy %1 to %2").arg(path, target);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 4)
        return fail(QStringLiteral("usage: publication_case DRIVER CASE_DIR WORK_DIR"));
    const QString driver = a[1], caseDir = a[2], workDir = a[3];
    QDir(workDir).removeRecursively();
    QDir().mkpath(workDir);

    QHash<QString, QString> ini;
    QFile iniFile(caseDir + QStringLiteral("/case.ini"));
    if (iniFile.open(QIODevice::ReadOnly))
        for (const QString& line : lines(QString::fromUtf8(iniFile.readAll()))) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq > 0 && !line.startsWith(u'#') && !line.startsWith(u';'))
                ini.insert(line.left(eq).trimmed().toLower(), line.mid(eq + 1).trimmed());
        }

    QString error;
    const QString source = workDir + QStringLiteral("/source");
    const QString sourceDir = ini.contains(QStringLiteral("source"))
        ? QDir(caseDir).absoluteFilePath(ini.value(QStringLiteral("source")))
        : caseDir;
    const QStringList besideFiles = ini.value(QStringLiteral("beside")).split(u' ', Qt::SkipEmptyParts);
    if (!copySource(sourceDir, source, &error, false, besideFiles))
        return fail(error);
    for (const QString& file : besideFiles)
        if (!QFile::copy(caseDir + u'/' + file, workDir + u'/' + QFileInfo(file).fileName()))
            return fail(QStringLiteral("beside: cannot copy %1 of the case to %2").arg(file, workDir));
    if (ini.contains(QStringLiteral("copy-env"))) {
        const QStringList parts = ini.value(QStringLiteral("copy-env")).split(u' ', Qt::SkipEmptyParts);
        const bool withKind = parts.size() == 3;
        const QString from = parts.size() == 2 || withKind ? qEnvironmentVariable(parts[0].toUtf8().constData())
                                                           : QString();
        if (from.isEmpty())
            return fail(QStringLiteral("copy-env: the environment names no file for \"%1\"")
                            .arg(ini.value(QStringLiteral("copy-env"))));
        const QString to = source + u'/' + parts[1];
        QDir().mkpath(QFileInfo(to).absolutePath());
        QFile::remove(to);
        if (!QFile::copy(from, to))
            return fail(QStringLiteral("copy-env: cannot copy %1 to %2").arg(from, to));
        if (withKind) {
            QFile packIni(source + QStringLiteral("/pack.ini"));
            if (!packIni.open(QIODevice::Append) ||
                packIni.write(QStringLiteral("\r\n[kinds]\r\n%1=%2\r\n").arg(parts[1], parts[2]).toUtf8()) < 0)
                return fail(QStringLiteral("copy-env: cannot add the kind to %1").arg(packIni.fileName()));
        }
    }
    tavrin::pack::PackOptions pack;
    pack.sourceDir = source;
    pack.output = workDir + QStringLiteral("/case.pkg");
    if (!tavrin::pack::packFolder(pack, &error))
        return fail(QStringLiteral("packing failed: ") + error);
    const QString otherDir = caseDir + u'/' + kOtherFolder;
    if (QFileInfo(otherDir).isDir()) {
        const QString otherSource = workDir + QStringLiteral("/other-source");
        if (!copySource(otherDir, otherSource, &error, true))
            return fail(error);
        tavrin::pack::PackOptions other;
        other.sourceDir = otherSource;
        other.output = workDir + QStringLiteral("/other.pkg");
        if (!tavrin::pack::packFolder(other, &error))
            return fail(QStringLiteral("packing other/ failed: ") + error);
    }

    const QString screenshot = ini.value(QStringLiteral("screenshot"), QStringLiteral("screen.png"));
    QFile::remove(workDir + u'/' + screenshot);
    QStringList driverArgs;
    if (ini.contains(QStringLiteral("timeout")))
        driverArgs << QStringLiteral("--timeout") << ini.value(QStringLiteral("timeout"));
    driverArgs << caseDir + QStringLiteral("/scenario.txt") << pack.output;
    driverArgs += splitArgs(ini.value(QStringLiteral("args")));
    std::unique_ptr<tavrin::test::CaseHttpServer> server;
    if (ini.contains(QStringLiteral("serve"))) {
        server = std::make_unique<tavrin::test::CaseHttpServer>(
            QDir(caseDir).absoluteFilePath(ini.value(QStringLiteral("serve"))));
        if (server->port() == 0)
            return fail(QStringLiteral("the case's HTTP server could not start"));
        QFile portFile(workDir + QStringLiteral("/port.txt"));
        if (!portFile.open(QIODevice::WriteOnly) || portFile.write(QByteArray::number(server->port()) + "\r\n") < 0)
            return fail(QStringLiteral("cannot write port.txt"));
    }
    QProcess run;
    run.setWorkingDirectory(workDir);
    run.setProcessChannelMode(QProcess::SeparateChannels);
    run.start(driver, driverArgs);
    if (!run.waitForFinished(110000))
        return fail(QStringLiteral("the driver did not finish"));
    const QString transcript = QString::fromUtf8(run.readAllStandardOutput());
    const QString errors = QString::fromUtf8(run.readAllStandardError());
    QFile actualFile(workDir + QStringLiteral("/transcript.txt"));
    if (actualFile.open(QIODevice::WriteOnly))
        actualFile.write(transcript.toUtf8());

    QFile expectedFile(caseDir + QStringLiteral("/expected.txt"));
    if (!expectedFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("no expected.txt in ") + caseDir);
    const QStringList expected = lines(QString::fromUtf8(expectedFile.readAll()));
    const QStringList actual = lines(transcript);
    bool ok = true;
    if (expected != actual) {
        std::fprintf(stderr, "transcript differs:\n%s", qPrintable(diff(expected, actual)));
        ok = false;
    }
    const int wantExit = ini.value(QStringLiteral("exit"), QStringLiteral("0")).toInt();
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != wantExit) {
        std::fprintf(stderr, "driver exit code %d, expected %d\n", run.exitCode(), wantExit);
        ok = false;
    }
    if (!ok && !errors.isEmpty())
        std::fprintf(stderr, "driver's standard error:\n%s", qPrintable(errors));

    if (QFile::exists(caseDir + QStringLiteral("/expected.png")) &&
        !compareScreenshot(caseDir, workDir, screenshot, QStringLiteral("expected.png"), ini))
        ok = false;
    const QStringList goldens = QDir(caseDir).entryList({QStringLiteral("expected-*.png")}, QDir::Files, QDir::Name);
    for (const QString& golden : goldens)
        if (!compareScreenshot(caseDir, workDir, golden.mid(9), golden, ini))
            ok = false;
    const QString known = ini.value(QStringLiteral("known"));
    if (!known.isEmpty()) {
        if (ok)
            return fail(QStringLiteral("the case passes now: remove known= from its case.ini, and its known.txt"));
        QFile keptFile(caseDir + QStringLiteral("/known.txt"));
        if (!keptFile.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("a known failure keeps its current transcript in known.txt, and %1 has none "
                                       "(this run's transcript is %2/transcript.txt)")
                            .arg(caseDir, workDir));
        const QStringList kept = lines(QString::fromUtf8(keptFile.readAll()));
        if (kept != actual) {
            std::fprintf(stderr, "the known failure changed: the transcript differs from known.txt:\n%s",
                         qPrintable(diff(kept, actual, "known.txt")));
            return 1;
        }
        if (run.exitStatus() != QProcess::NormalExit)
            return fail(QStringLiteral("the known failure changed: the driver crashed"));
        std::fprintf(stderr, "known failure (transcript as kept in known.txt): %s\n", qPrintable(known));
        return 0;
    }
    return ok ? 0 : 1;
}
