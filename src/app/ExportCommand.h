#pragma once

#include <QSize>
#include <QStringList>

#include <functional>
#include <optional>

class QTextStream;
struct CommandLine;
struct TLoadResult;

// The chart's size in --bmp, and in the chart of --pdf.
inline constexpr QSize ChartOutputSize(1280, 720);

// --export: reads a saved log and writes the asked files without a window.
// Answers the process's exit code: 0 when every file was written, 1 after a
// one-line error on `errors`.
int RunExport(const CommandLine& commandLine, QTextStream& errors);

// The archive's entry that holds records of the given SHA-256, where known.
using TArchivedEntryLookup = std::function<std::optional<qint64>(const QString& sha256)>;

// Writes the files of the output formats' options (--csv, --xlsx, --pdf,
// --bmp) from a loaded log, the reports headed with the device label,
// counting against the user's limits of the settings file and naming the
// log by its records' SHA-256 and its archive entry (`archivedEntry`):
// refused when the load failed, or left records out without
// --allow-truncated. Answers the process's exit code, 0 or 1 after a
// one-line error on `errors`; `written` gets "csv FILE", "xlsx FILE", ...
// for each file that was written. A format that paints (--pdf, --bmp) needs
// a QApplication.
int ExportLoadedLog(TLoadResult& loaded, const QString& name, const CommandLine& commandLine,
                    const QString& deviceLabel, const TArchivedEntryLookup& archivedEntry, QTextStream& errors,
                    QStringList* written);
