// Message ids of the message catalogue: the four box captions and the
// messages the libraries show by number. The texts themselves live in the
// catalogue of the services library; this header only names the numbers.
#pragma once

#include <cstdint>

typedef uint16_t MsgId;

// ---------------------------------------------------------------- captions
constexpr MsgId kMsgCaptionNotice = 10000;   // "T-Vorn Larchet [注意]"
constexpr MsgId kMsgCaptionWarning = 10001;  // "T-Vorn Larchet [警告]"
constexpr MsgId kMsgCaptionFatal = 10002;    // "T-Vorn Larchet [致命的エラー]"
constexpr MsgId kMsgCaptionPlain = 10003;    // "T-Vorn Larchet"

// ---------------------------------------------------------------- windows and documents
constexpr MsgId kMsgZoomLimit = 10100;            // the window cannot be enlarged further
constexpr MsgId kMsgDocumentCreatedNew = 10200;   // document file missing, a new one is made
constexpr MsgId kMsgObjectInUse = 10206;          // the embedded object is in use
constexpr MsgId kMsgFontTableMissing = 10601;     // font table file missing, default used

// ---------------------------------------------------------------- drawing files and browser
constexpr MsgId kMsgFileOpenFailed = 10800;       // the file could not be opened
constexpr MsgId kMsgFileLockedAskReadOnly = 10801;  // file in use; open read-only?
constexpr MsgId kMsgFileWriteProtected = 10803;   // the file is write-protected
constexpr MsgId kMsgWrongPassword = 10804;        // wrong password
constexpr MsgId kMsgImageDrawFailed = 10805;      // drawing the image failed
constexpr MsgId kMsgNoFileInFolder = 10806;       // no file in the current folder
constexpr MsgId kMsgNoInfoOrImage = 10807;        // the file has no attributes or image
constexpr MsgId kMsgFileNotFound = 10808;         // the file does not exist
constexpr MsgId kMsgAttrReadFailed = 10809;       // reading the attributes failed
constexpr MsgId kMsgPropStoreFailed = 10810;      // storing the property data failed
constexpr MsgId kMsgPathBufferTooSmall = 10811;   // path buffer too small
constexpr MsgId kMsgNoFileSelected = 10812;       // no file selected
constexpr MsgId kMsgAttrChangeFailed = 10813;     // changing the attributes failed
constexpr MsgId kMsgPathNotFound = 10814;         // the path was not found
constexpr MsgId kMsgPathDoesNotFit = 10815;       // the path does not fit its buffer
constexpr MsgId kMsgBrowserNoMemory = 10816;      // memory could not be allocated
constexpr MsgId kMsgFileInUse = 10821;            // the file is in use by another system
constexpr MsgId kMsgLockFailed = 10822;           // locking the drawing file failed
constexpr MsgId kMsgReadOnlyAskNew = 10827;       // overwrite-protected; open as new drawing?
constexpr MsgId kMsgSafetySaveFailed = 10830;     // making the safety file failed

// ---------------------------------------------------------------- selection, memory, output
constexpr MsgId kMsgSelectionLimit = 10900;       // the number of elements reached its limit
constexpr MsgId kMsgNoMemoryDocument = 11002;     // not enough memory (new drawing)
constexpr MsgId kMsgOutputSetupInvalid = 11101;   // printer (plotter) settings invalid
constexpr MsgId kMsgTextFileTooLarge = 11103;     // files over 65,532 bytes cannot be loaded
constexpr MsgId kMsgNoMemoryText = 11104;         // not enough memory (text file)
constexpr MsgId kMsgReadErrorSuffix = 11105;      // " で読み取りエラーが発生しました。" after a path
constexpr MsgId kMsgNoPrinterDriver = 11106;      // no printer driver installed
constexpr MsgId kMsgPrinterNoTrueType = 11107;    // print device cannot print TrueType
constexpr MsgId kMsgOutputNotReady = 11108;       // output device not ready
constexpr MsgId kMsgStyleSaveFailed = 11202;      // saving the style file failed

// ---------------------------------------------------------------- forms
constexpr MsgId kMsgFormReadFailed = 12002;       // form data cannot be read
constexpr MsgId kMsgFieldValueInvalid = 12003;    // invalid field value

// ---------------------------------------------------------------- file browser
constexpr MsgId kMsgFolderReadError = 12501;      // error reading the folder
constexpr MsgId kMsgDialogCreateFailed = 12503;   // window or dialog could not be made
constexpr MsgId kMsgSelectedOverwriteProtected = 12504;  // selected file is overwrite-protected
constexpr MsgId kMsgImageDrawFailed2 = 12505;     // drawing the image failed
constexpr MsgId kMsgAttrChangeFailed2 = 12512;    // changing the attributes failed
constexpr MsgId kMsgTooManyProps = 12516;         // too many property records
constexpr MsgId kMsgRegisteredPathTooLong = 12517;  // registered path too long
constexpr MsgId kMsgNothingSelected = 12518;      // nothing selected
constexpr MsgId kMsgCannotOpenFile = 12519;       // the file cannot be opened
constexpr MsgId kMsgImageReadFailed = 12520;      // reading the image data failed
constexpr MsgId kMsgNoExtensionTable = 12521;     // no extension table set
constexpr MsgId kMsgNoMemoryRead = 12523;         // not enough memory to read
constexpr MsgId kMsgPropNameMissing = 12524;      // property name missing
constexpr MsgId kMsgPropNameDuplicate = 12525;    // property name already used
constexpr MsgId kMsgPropCountAtMax = 12526;       // the maximum of properties is set
constexpr MsgId kMsgPropCapacityZero = 12527;     // property capacity 0
constexpr MsgId kMsgNoFileWithExtension = 12528;  // no file with the extension
constexpr MsgId kMsgNoFileToSearch = 12529;       // no file to search
constexpr MsgId kMsgSetSearchItems = 12530;       // set the search items
constexpr MsgId kMsgDriveChangeFailed = 12531;    // cannot change to the drive
constexpr MsgId kMsgDriveReadError = 12532;       // error reading the drives
constexpr MsgId kMsgInitialPathMissing = 12533;   // initial path does not exist
constexpr MsgId kMsgExtensionNotSet = 12534;      // extension not set
constexpr MsgId kMsgNameBufferTooSmall = 12535;   // path or file-name buffer too small
constexpr MsgId kMsgNoMatchingFile = 12536;       // no matching file found
constexpr MsgId kMsgWrongPassword2 = 12538;       // wrong password
constexpr MsgId kMsgAskOverwrite = 12539;         // "%s" exists; overwrite?
constexpr MsgId kMsgNameDoesNotExist = 12540;     // "%s" does not exist
constexpr MsgId kMsgPathMissingUseCurrent = 12541;  // "%s" path missing; current folder used
constexpr MsgId kMsgPathDoesNotExist = 12542;     // "%s" path does not exist
constexpr MsgId kMsgWrongExtension = 12543;       // "%s" has another extension than set
constexpr MsgId kMsgExtensionNoAttributes = 12544;  // files of extension "%s" have no attributes
constexpr MsgId kMsgProjectNameTooLong = 12545;   // project name too long
constexpr MsgId kMsgDrawingNameTooLong = 12546;   // drawing name too long
constexpr MsgId kMsgCommentTooLong = 12547;       // comment too long
constexpr MsgId kMsgPasswordTooLong = 12548;      // password too long
constexpr MsgId kMsgProjectNameWide = 12549;      // project name holds full-width characters
constexpr MsgId kMsgDrawingNameWide = 12550;      // drawing name holds full-width characters
constexpr MsgId kMsgCommentNarrow = 12551;        // comment holds half-width characters
constexpr MsgId kMsgPasswordInvalid = 12552;      // password holds invalid characters
constexpr MsgId kMsgTooManyPropsSet = 12553;      // more than 15 properties set
constexpr MsgId kMsgPropTooLong = 12554;          // property name or value too long
constexpr MsgId kMsgPropNarrow = 12555;           // property holds half-width characters
constexpr MsgId kMsgFileNameTooLong = 12556;      // file name too long
constexpr MsgId kMsgCreatedDateInvalid = 12557;   // invalid creation date
constexpr MsgId kMsgUpdatedDateInvalid = 12558;   // invalid update date
constexpr MsgId kMsgAskApplyAttributes = 12559;   // apply the attributes set?
constexpr MsgId kMsgNoImageData = 12560;          // the file has no image data
constexpr MsgId kMsgPropNameInvalid = 12561;      // invalid property name
constexpr MsgId kMsgFileNameInvalid = 12616;      // the file name is not valid

// ---------------------------------------------------------------- property data files
constexpr MsgId kMsgPropDataDuplicate = 12701;    // duplicate property name
constexpr MsgId kMsgPropDataTooLong = 12702;      // property name text too long
constexpr MsgId kMsgPropDataAskLoadMax = 12703;   // not all fit; load the maximum?
constexpr MsgId kMsgPropDataOpenFailed = 12704;   // opening "%s" failed
constexpr MsgId kMsgPropDataNotAFile = 12705;     // "%s" is no property data file
constexpr MsgId kMsgPropDataWriteFailed = 12706;  // write failed

// ---------------------------------------------------------------- value input
constexpr MsgId kMsgRangeInclusive = 13001;       // input range "%s" <= x <= "%s"
constexpr MsgId kMsgRangeExclusive = 13002;       // input range "%s" < x < "%s"
constexpr MsgId kMsgInvalidValue = 13003;         // invalid input value

// ---------------------------------------------------------------- sheets, DDE, fonts
constexpr MsgId kMsgNoSheetFrame = 13202;         // no sheet frame placed
constexpr MsgId kMsgSheetSizeMismatch = 13203;    // sheet frame and paper sizes differ
constexpr MsgId kMsgDdeConnectFailed = 13301;     // the channel cannot be connected
constexpr MsgId kMsgDdeAskSwitch = 13302;         // the channel is connected; switch?
constexpr MsgId kMsgEntityIdsReset = 13303;       // links to data given out earlier become invalid
constexpr MsgId kMsgAskReplaceTrueType = 13600;   // device lacks TrueType; use stroke fonts?

// ---------------------------------------------------------------- memory
constexpr MsgId kMsgMemoryOptimise = 13902;       // memory short: optimising, undo history lost
constexpr MsgId kMsgOutOfMemory = 13903;          // memory could not be allocated
constexpr MsgId kMsgFontSelectFailed = 13904;     // a font could not be selected

// ---------------------------------------------------------------- CSV data, conversion, mould
constexpr MsgId kMsgCsvOpenFailed = 14102;        // opening "%s" failed
constexpr MsgId kMsgCsvNotACsvFile = 14103;       // "%s" is no CSV data file
constexpr MsgId kMsgCsvWriteFailed = 14104;       // write failed
constexpr MsgId kMsgAskCreateFile = 14404;        // "%s" does not exist; create it?
constexpr MsgId kMsgAskAlignMould = 15000;        // mould dimensions will be aligned
constexpr MsgId kMsgNoMouldToAlign = 15001;       // no mould dimension lines to align

// ---------------------------------------------------------------- the converter's name
constexpr MsgId kMsgClassName = 1111;             // "Rakfel", the class name of documents
