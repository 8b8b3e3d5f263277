#pragma once
// The embedded file library: the reader of the block of files appended to
// the runtime (or of a container given to the player), kept open for the
// whole run. It serves every part that needs a file of the publication.
#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <vector>

#include "platform/code_page.h"
#include "platform/path_resolver.h"
#include "startup/extraction_folder.h"
#include "hosts/library_host.h"
#include "startup/library_member.h"
#include "startup/mapped_file.h"
#include "startup/zlib_stream.h"

class QIODevice;

namespace tavrin {

// Result codes; callers turn them into texts with the file error table
// (2 "File not found!", 8 "Not enough memory!", 100 "Disk read error! File
// may be damaged.").
namespace lib_code {
constexpr int Ok = 0;
constexpr int NotFound = 2;
constexpr int OutOfMemory = 8;
constexpr int ReadError = 100;
}  // namespace lib_code


struct OpenOptions {
    bool forSwitch = false;  // opened for a publication switch
};

struct MemoryResult {
    int code = 1;  // 0 success, 1 no such member, 2 the copy failed
    QByteArray data;
};

namespace extract_code {
constexpr int Short = 0;
constexpr int Written = 1;
constexpr int Exists = 2;
constexpr int Failed = 100;
}  // namespace extract_code

struct ExtractResult {
    int code = extract_code::Failed;
    QString path;
};

namespace obtain_code {
constexpr int NotFound = 0;
constexpr int Extracted = 1;
constexpr int OnDisk = 2;
}  // namespace obtain_code

struct ObtainResult {
    int code = obtain_code::NotFound;
    QString path;
    int errorCode() const { return code == obtain_code::NotFound ? lib_code::NotFound : 0; }
};

class ContainerLibrary {
public:
    explicit ContainerLibrary(LibraryHost* host = nullptr);
    ~ContainerLibrary();
    ContainerLibrary(const ContainerLibrary&) = delete;
    ContainerLibrary& operator=(const ContainerLibrary&) = delete;

    int open(const QString& path, OpenOptions options = {});
    void close(bool deleteOnExit);
    bool isOpen() const { return open_; }
    // Why the last open failed, for tools and messages.
    QString lastOpenError() const { return openError_; }

    const LibraryHeader& header() const { return header_; }
    QString containerPath() const { return path_; }
    const CodePage& codePage() const { return *codePage_; }
    void setCodePage(const CodePage& codePage);

    // Members in directory order (the lookup order is the reverse).
    const QList<LibRec>& members() const { return members_; }

    const LibRec* findMember(const QString& name) const;
    QString resolveMemberName(const QString& fileName) const;

    // The loader reads the description and hides it again; from then on no
    // request can reach it.
    void setDescriptionHidden(bool hidden) { descriptionHidden_ = hidden; }
    bool descriptionHidden() const { return descriptionHidden_; }

    qint64 readMemberBytes(const QString& name, qint64 position, char* buffer, qint64 count);
    bool copyMember(const LibRec& member, QIODevice& target);
    // Streams the member to `sink` in chunks.
    bool copyMember(const LibRec& member, const std::function<bool(const char*, qint64)>& sink);
    MemoryResult loadMemberToMemory(const QString& name);

    // Extraction into the extraction folder.
    void setExtraction(int extractOp, const QString& extractDirHostPath);
    int extractOp() const { return extractOp_; }
    QString extractionFolder();
    ExtractResult extractMember(const QString& name, bool uniqueName);
    ObtainResult obtainFile(const QString& name);
    void deleteExtractedMember(const QString& name);
    // Writes the member to a file the caller names (the extract action).
    // `errorText` receives "File does not exist." or the failure's text.
    bool extractMemberToFile(const QString& name, const QString& targetPath, QString* errorText = nullptr);

    // Replaces a member's name (fonts and plug-ins are renamed to their
    // extracted paths at start-up).
    void renameMember(const LibRec* member, const QString& newName);

    // Publication folder and the resolver for names outside the library.
    QString publicationFolder() const { return resolver_.baseFolder(); }
    PathResolver& resolver() { return resolver_; }

    // Unique extraction names depend on the clock; tests pin it.
    void setClock(std::function<QDateTime()> clock);

private:
    LibRec* findMutable(const QString& name);
    void rebuildIndex();
    ExtractResult extractTo(LibRec& member, const QString& folder, bool uniqueName);
    bool writeMemberAtomically(LibRec& member, const QString& target, bool noReplace, QString* error, int* code);
    QString uniqueName(const LibRec& member, int attempt) const;

    HostRef<LibraryHost> host_;
    std::unique_ptr<const CodePage> ownCodePage_;
    const CodePage* codePage_;
    QFile file_;
    // The whole file mapped at open (nothing when mapping failed: members are
    // then read through file_, as is a member whose mapped pages vanished
    // because the file was truncated); unmapped when the file closes.
    MappedFile map_;
    InflateStream inflater_;
    QString path_;
    qint64 fileSize_ = 0;
    bool open_ = false;
    bool descriptionHidden_ = false;
    QString openError_;
    LibraryHeader header_;
    QList<LibRec> members_;
    // Member names without regard to case: an open-addressing table of
    // (hash of the folded name, member index) slots, the hashes computed once
    // when the table is built; a name is compared only when hashes agree.
    // A name maps to the last member of that name.
    struct FoldedHash {
        quint64 operator()(const QString& name) const noexcept;
    };
    struct FoldedEqual {
        bool operator()(const QString& a, const QString& b) const noexcept;
    };
    struct IndexSlot {
        quint64 hash = 0;
        qint32 member = -1;  // -1: free
    };
    qsizetype findIndex(const QString& name) const;  // -1: absent
    std::vector<IndexSlot> index_;  // empty, or a power of two
    int indexShift_ = 64;
    PathResolver resolver_;
    int extractOp_ = extract_op::Default;
    QString extractDir_;
    QString extractionFolder_;
    bool extractionFolderChosen_ = false;
    PrivateTempFolder privateTemp_;
    std::function<QDateTime()> clock_;
};

// The texts of the library's result codes (the file error table).
QString libraryCodeText(int code);

}  // namespace tavrin
