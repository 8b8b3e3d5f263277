#pragma once
// The records of the embedded file library: the directory header and one
// LibRec per member, as the container's directory stores them.
#include <QtCore/QString>
#include <QtCore/QtGlobal>

namespace tavrin {

// Member kinds with a behaviour of their own; other values occur and are kept.
enum MemberKind : quint8 {
    KindDescription = 1,
    KindImage = 3,
    KindSound = 4,
    KindFont = 6,
    KindPlugIn = 10,
    KindStartupFile = 11,
    KindPlugIn2 = 16,
};

enum RunMode : quint8 {
    RunApplication = 0,
    RunScreenSaver = 1,
    RunTray = 2,
    RunPackage = 3,
};

struct LibraryHeader {
    qint32 reservedValue = 0;
    quint8 testRun = 0;  // 3 on disk is kept as 2 with a StartPage
    qint32 startPage = 1;
    QString debugArgument;
    QString functionsFolder;
    QString imageLibraryFolder;
    QString iconFile;
    quint8 runMode = RunApplication;
    quint8 singleInstance = 0;
    quint8 changeDisplay = 0;
    qint32 displayWidth = 0;
    qint32 displayHeight = 0;
    quint8 displayBits = 0;
    QString splashImage;
    QString previewImage;
    // Not stored: true when the directory was read in the short form of a
    // package opened for a publication switch.
    bool packageForm = false;
};

struct LibRec {
    QString name;
    quint8 kind = 0;
    qint32 unpackedSize = 0;  // <= 0: stored as is; > 0: one zlib stream inflating to this size
    qint32 offset = 0;        // absolute position in the container file
    qint32 storedSize = 0;
    qint32 imageWidth = 0;  // kind 3 only
    qint32 imageHeight = 0;
    bool hasAlpha = false;
    bool extracted = false;  // written to a file of its own by this run
    QString extractedPath;   // that file, while `extracted`
    bool compressed() const { return unpackedSize > 0; }
    qint64 contentSize() const { return compressed() ? unpackedSize : storedSize; }
};

}  // namespace tavrin
