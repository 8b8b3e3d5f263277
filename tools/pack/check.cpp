#include "tools/pack/check.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <algorithm>

#include "description/description_model.h"
#include "startup/container_library.h"
#include "startup/publication_loader.h"
#include "tools/pack/packer.h"

namespace tavrin::pack {
namespace {

using namespace description;

struct Problem {
    qint64 line = 0;
    QString text;
};

struct Collector : LoadObserver {
    QList<Problem> problems;
    void diagnostic(const LoadDiagnostic& d) override { problems.append(Problem{d.line, d.message}); }
};

// The model, plus every value that names a file, for the member check.
class CheckTarget : public DescriptionModel {
public:
    struct FileReference {
        qint64 line;
        QString key;
        QString name;
    };
    QList<FileReference> files;

    void headerKey(const KeyRow& row, const RecordValue& v, const PublicationSettings& s) override
    {
        note(row, v);
        DescriptionModel::headerKey(row, v, s);
    }
    void pageKey(int page, const KeyRow& row, const RecordValue& v) override
    {
        note(row, v);
        DescriptionModel::pageKey(page, row, v);
    }
    void objectKey(int object, const KeyRow& row, const RecordValue& v) override
    {
        // A web browser's FILENAME= is an address.
        if (object >= 0 && object < objects.size() && objects[object].type != ObjectType::WebBrowser &&
            row.propertyFor(objects[object].type))
            note(row, v);
        DescriptionModel::objectKey(object, row, v);
    }

private:
    void note(const KeyRow& row, const RecordValue& v)
    {
        if (!row.namesFile || v.text.isEmpty())
            return;
        // Names built from variables are only known at run time.
        if (v.text.contains(u'['))
            return;
        files.append(FileReference{v.line, v.key, v.text});
    }
};

bool openContainer(ContainerLibrary& lib, const QString& path, bool packageForm, QString* error)
{
    OpenOptions opt;
    opt.forSwitch = packageForm;
    if (lib.open(path, opt) == lib_code::Ok)
        return true;
    const QString first = lib.lastOpenError();
    if (!packageForm && QFileInfo(path).suffix().compare(QLatin1String("pkg"), Qt::CaseInsensitive) == 0) {
        opt.forSwitch = true;
        if (lib.open(path, opt) == lib_code::Ok)
            return true;
    }
    if (error)
        *error = QStringLiteral("%1: %2").arg(path, first);
    return false;
}

}  // namespace

int checkPublication(const QString& path, bool packageForm, QTextStream& out, QString* error)
{
    QString container = path;
    QTemporaryDir scratch;
    if (QFileInfo(path).isDir()) {
        // Packed exactly as the packer packs it, so that member names and the
        // stored description are the ones the runtime will see.
        if (!scratch.isValid()) {
            if (error)
                *error = QStringLiteral("cannot create a temporary folder");
            return -1;
        }
        PackOptions o;
        o.sourceDir = path;
        o.output = scratch.filePath(QStringLiteral("check.pkg"));
        if (!packFolder(o, error))
            return -1;
        container = o.output;
    }
    ContainerLibrary lib;
    if (!openContainer(lib, container, packageForm, error))
        return -1;

    CheckTarget model;
    Collector collector;
    LoadContext context;
    context.runMode = lib.header().runMode;
    context.testRun = lib.header().testRun;
    PublicationLoader loader(model, &collector, context);
    const LoadResult result = loader.load(lib);
    if (!result.ok && result.lines == 0 && collector.problems.isEmpty()) {
        if (error)
            *error = result.error;
        return -1;
    }
    QList<Problem> problems = collector.problems;
    for (const CheckTarget::FileReference& f : model.files) {
        if (lib.findMember(f.name) || lib.findMember(model.settings.embeddedFilePath(f.name)))
            continue;
        problems.append(Problem{
            f.line,
            QStringLiteral("\"%1\" names \"%2\", which is not a member of the publication").arg(f.key, f.name)});
    }
    std::stable_sort(problems.begin(), problems.end(),
                     [](const Problem& a, const Problem& b) { return a.line < b.line; });
    for (const Problem& p : problems) {
        out << "RUNTIME.PUB";
        if (p.line > 0)
            out << ':' << p.line;
        out << ": " << p.text << '\n';
    }
    out << result.lines << " lines, " << (model.pages.size() - 1) << " pages, " << model.objects.size() << " objects: ";
    if (problems.isEmpty())
        out << "no problems found\n";
    else
        out << problems.size() << (problems.size() == 1 ? " problem\n" : " problems\n");
    return int(problems.size());
}

}  // namespace tavrin::pack
