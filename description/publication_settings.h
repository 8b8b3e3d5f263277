#pragma once
// The publication's settings: every header key of the description as a typed
// field. A fresh record holds the defaults of the key table; the loader
// applies the header keys to it in file order (a repeated key overrides).
#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QString>

#include "description/record_reader.h"

namespace tavrin::description {

struct KeyRow;
struct RecordValue;

struct PublicationSettings {
    // The record with the table's defaults.
    PublicationSettings();

    // Identity and size
    QString title, author, pubVersion;
    qint32 screenWidth = 0, screenHeight = 0, screenColors = 0, bkndColor = 0, bidiMode = 0;
    // Window
    qint32 windowStyle = 0, windowProps = 0, windowOrder = 0, windowPos = 0;
    QString windowRegKey;
    bool screenAutoSize = false;
    qint32 minPubWidth = 0, minPubHeight = 0;
    QString shapeFile;
    qint32 shapeTransColor = 0;
    // Keyboard, mouse and cursors
    bool allowEsc = false, allowPageUpDn = false, showMarquee = false, mouseExit = false;
    QString appCursor, hotspotCursor, dragCursor, busyCursor;
    // Scripts (lines separated by CR LF)
    QString startupAction, shutdownAction, activateAction, deactivateAction, pageChangeAction, returnAction,
        subroutineAction;
    // Timers and behaviour
    bool autoReturn = false, useUpdateTimer = false, showErrors = false, bypassPrintDlg = false, noCtrlAltDel = false;
    qint32 returnTime = 0, cacheSize = 0;
    QString helpFile, exitPassword, startPassword;
    // Extraction
    qint32 extractOp = 0;
    QString extractDir, embeddedFiles;
    // Test run only: case-folded name -> path; the first of two equal names counts.
    QHash<QString, QString> embeddedFileMap;
    // Dialogs and fonts
    QString alertBoxImage, msgBoxImage, exitBoxImage, customFontName;
    qint32 customFontSize = 0, customFontStyle = 0, customCharset = 0, linkColor = 0;
    // Publication texts by name ("L_OK" -> text); absent names keep the
    // runtime's own text.
    QMap<QString, QString> texts;

    // Sets the field of a header or publication-text row. `value` is already
    // converted; the run-mode rules are the loader's.
    void apply(const KeyRow& row, const RecordValue& value);

    // Builds embeddedFileMap from embeddedFiles (name=path lines); the
    // loader calls it in a test run only.
    void buildEmbeddedFileMap();
    // The name part of an embedded-file name looked up in the test-run map.
    QString embeddedFilePath(const QString& name) const;
};

}  // namespace tavrin::description
