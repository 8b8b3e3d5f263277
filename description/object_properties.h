/*
 * Gives each page-object property a single spelling, as an inline constexpr character array in
 * tavrin::property, grouped into the common state, the font and the families' own values. Because
 * each array is inline, every translation unit that includes the header shares one definition of
 * it. Because it is constexpr, its address and text are usable at compile time, so a const char*
 * field such as KeyRow::property or ObjectProperty::property can point straight at one. Each array
 * holds its text plus a terminating NUL, so sizeof(Name) is 5.
 */
#pragma once
// The names of the page objects' properties, as the key table maps keys to
// them and the object families store and read them. The key table, the
// object catalogue and the families name a property through these
// constants, so a misspelt name fails to compile instead of never matching.
namespace tavrin::property {

// The common state of every object (set through TTavrinObj's setters).
inline constexpr char Name[] = "Name";
// Unlike the key table's keys, which are upper case and end in "=" when valued, these names keep
// mixed case and carry no "=", so a key's own text is not a property name.
inline constexpr char Left[] = "Left";
inline constexpr char Top[] = "Top";
inline constexpr char Width[] = "Width";
inline constexpr char Height[] = "Height";
inline constexpr char VisibleState[] = "VisibleState";
inline constexpr char EnabledState[] = "EnabledState";
inline constexpr char LineColor[] = "LineColor";
inline constexpr char LineWidth[] = "LineWidth";
inline constexpr char LineStyle[] = "LineStyle";
inline constexpr char FillColor[] = "FillColor";
inline constexpr char FillPattern[] = "FillPattern";
inline constexpr char Transparent[] = "Transparent";
inline constexpr char TabOrder[] = "TabOrder";
inline constexpr char Anchor[] = "Anchor";
// The text property is spelt "Txt"; ObjectType::Text is an object type, not this property, so the
// two must not be interchanged.
inline constexpr char Txt[] = "Txt";
inline constexpr char Hint[] = "Hint";
inline constexpr char HotKey[] = "HotKey";

// The font (read by the objects that show text).
inline constexpr char FontName[] = "Font.Name";
// The "Font." prefix is part of each string, dot included, so a font property is named by its
// whole constant, such as FontSize, rather than by joining "Font" and "Size".
inline constexpr char FontSize[] = "Font.Size";
inline constexpr char FontStyle[] = "Font.Style";
inline constexpr char FontColor[] = "Font.Color";
inline constexpr char FontCharset[] = "Font.Charset";

// The families' own state, kept in the object's values.
inline constexpr char AfterAction[] = "AfterAction";
// From AfterAction to the end the names run in byte order, capitals before lower case: URLVarName
// comes before UpImage, and MaxLength before Maximum. A new name goes where that order places it.
inline constexpr char Alignment[] = "Alignment";
inline constexpr char AllowContextMenu[] = "AllowContextMenu";
inline constexpr char AllowCopy[] = "AllowCopy";
inline constexpr char AllowScriptAccess[] = "AllowScriptAccess";
inline constexpr char AutoRewind[] = "AutoRewind";
// Several names differ only by a suffix: AutoSize and AutoSizing, Loop and LoopCount, ScrollBar
// and ScrollBars. Each is its own name, so the constant chosen decides which value is stored or
// read.
inline constexpr char AutoSize[] = "AutoSize";
inline constexpr char AutoSizing[] = "AutoSizing";
inline constexpr char AutoStart[] = "AutoStart";
inline constexpr char AutoStop[] = "AutoStop";
inline constexpr char BeforeAction[] = "BeforeAction";
inline constexpr char BevelWidth[] = "BevelWidth";
inline constexpr char CancelAction[] = "CancelAction";
inline constexpr char Centered[] = "Centered";
inline constexpr char ChangeAction[] = "ChangeAction";
inline constexpr char ChangingAction[] = "ChangingAction";
inline constexpr char CharCase[] = "CharCase";
inline constexpr char ClickAction[] = "ClickAction";
inline constexpr char DblClickAction[] = "DblClickAction";
inline constexpr char DefaultURL[] = "DefaultURL";
inline constexpr char DepressEffect[] = "DepressEffect";
inline constexpr char DoneAction[] = "DoneAction";
inline constexpr char DownImage[] = "DownImage";
inline constexpr char DownTransparentColor[] = "DownTransparentColor";
inline constexpr char DownloadBeginAction[] = "DownloadBeginAction";
inline constexpr char DownloadCompleteAction[] = "DownloadCompleteAction";
inline constexpr char DragMode[] = "DragMode";
inline constexpr char DropAction[] = "DropAction";
inline constexpr char DropTargets[] = "DropTargets";
inline constexpr char EditMask[] = "EditMask";
inline constexpr char EndCaps[] = "EndCaps";
inline constexpr char EnhancedSecurity[] = "EnhancedSecurity";
inline constexpr char EnterAction[] = "EnterAction";
inline constexpr char ExitAction[] = "ExitAction";
inline constexpr char FileName[] = "FileName";
inline constexpr char HideScrollBars[] = "HideScrollBars";
inline constexpr char HorzMargin[] = "HorzMargin";
inline constexpr char ImageFile[] = "ImageFile";
inline constexpr char ImageStyle[] = "ImageStyle";
inline constexpr char InitialState[] = "InitialState";
inline constexpr char InitialValue[] = "InitialValue";
inline constexpr char Interval[] = "Interval";
inline constexpr char LibImage[] = "LibImage";
inline constexpr char LoadedAction[] = "LoadedAction";
inline constexpr char Loop[] = "Loop";
inline constexpr char LoopCount[] = "LoopCount";
inline constexpr char MaxLength[] = "MaxLength";
inline constexpr char Maximum[] = "Maximum";
inline constexpr char Minimum[] = "Minimum";
inline constexpr char MouseScrollable[] = "MouseScrollable";
inline constexpr char MultiLine[] = "MultiLine";
inline constexpr char MultiSelect[] = "MultiSelect";
inline constexpr char NumbersOnly[] = "NumbersOnly";
inline constexpr char Opacity[] = "Opacity";
inline constexpr char Orientation[] = "Orientation";
inline constexpr char OverImage[] = "OverImage";
inline constexpr char OverTransparentColor[] = "OverTransparentColor";
inline constexpr char OverlayText[] = "OverlayText";
inline constexpr char OverrideFont[] = "OverrideFont";
inline constexpr char PaintMode[] = "PaintMode";
inline constexpr char PasswordMode[] = "PasswordMode";
inline constexpr char PlayAction[] = "PlayAction";
inline constexpr char Points[] = "Points";
inline constexpr char RClickAction[] = "RClickAction";
inline constexpr char RunOnce[] = "RunOnce";
inline constexpr char ScaleMode[] = "ScaleMode";
inline constexpr char ScrollBar[] = "ScrollBar";
inline constexpr char ScrollBars[] = "ScrollBars";
inline constexpr char ShowControls[] = "ShowControls";
inline constexpr char ShowStatusBar[] = "ShowStatusBar";
inline constexpr char ShowToolBar[] = "ShowToolBar";
inline constexpr char SilentMode[] = "SilentMode";
inline constexpr char SizeAction[] = "SizeAction";
inline constexpr char Sorted[] = "Sorted";
inline constexpr char StatusVarName[] = "StatusVarName";
inline constexpr char TextFile[] = "TextFile";
inline constexpr char ThumbHeight[] = "ThumbHeight";
inline constexpr char ThumbImageFile[] = "ThumbImageFile";
inline constexpr char ThumbTransColor[] = "ThumbTransColor";
inline constexpr char ThumbWidth[] = "ThumbWidth";
inline constexpr char TimerAction[] = "TimerAction";
inline constexpr char TitleVarName[] = "TitleVarName";
inline constexpr char TrackHeight[] = "TrackHeight";
inline constexpr char TrackImageFile[] = "TrackImageFile";
inline constexpr char TrackTransColor[] = "TrackTransColor";
inline constexpr char TrackWidth[] = "TrackWidth";
// Transparent colours are spelt two ways: TransColor, ThumbTransColor and TrackTransColor shorten
// the word, while UpTransparentColor, OverTransparentColor and DownTransparentColor spell it out.
// In this section each identifier spells the same as its string, so naming the constant keeps the
// two spellings from being mixed.
inline constexpr char TransColor[] = "TransColor";
inline constexpr char TrapPopupWindows[] = "TrapPopupWindows";
inline constexpr char URLVarName[] = "URLVarName";
inline constexpr char UpImage[] = "UpImage";
inline constexpr char UpTransparentColor[] = "UpTransparentColor";
inline constexpr char UseBackgroundColor[] = "UseBackgroundColor";
inline constexpr char UseFlashLoopSettings[] = "UseFlashLoopSettings";
inline constexpr char UseImageRgn[] = "UseImageRgn";
inline constexpr char UseXPTheme[] = "UseXPTheme";
inline constexpr char Value[] = "Value";
inline constexpr char VarName[] = "VarName";
inline constexpr char VariableType[] = "VariableType";
inline constexpr char VertMargin[] = "VertMargin";
inline constexpr char WordWrap[] = "WordWrap";
inline constexpr char X1[] = "X1";
inline constexpr char X2[] = "X2";
inline constexpr char Y1[] = "Y1";
inline constexpr char Y2[] = "Y2";
inline constexpr char ZoomFactor[] = "ZoomFactor";

}  // namespace tavrin::property
