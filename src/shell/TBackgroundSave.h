#pragma once

#include "reports/OutputFormats.h"

#include <QString>

#include <functional>

class TFormMain;
class TJobProgress;
class TUserDialogs;

// Writes a file on the data viewer's worker: "Сохранено: <path>" in the
// viewer's status line once it is in place, and the viewer tells the shown
// log's export (or the caller what it asked to be told); an error box with
// the reason when it fails, and nothing left behind (nor told) when the user
// cancels. The save must own what it writes; it runs while the windows go on
// working.
class TBackgroundSave {
public:
    using Save = std::function<bool(const QString& path, QString* error, TJobProgress& progress)>;
    // Told on the UI thread once the file is in place.
    using Saved = std::function<void()>;

    TBackgroundSave(TFormMain& viewer, TUserDialogs& dialogs);

    // Writes the format's file from `source`: prepared here, on the UI
    // thread, then written on the worker. Once it is in place the viewer
    // tells the export of the log shown as the save began, then `saved` is told.
    void run(const QString& path, const TOutputFormat& format, const TOutputSource& source, Saved saved = {});
    // The format's job from `source`, prepared on the UI thread; an empty
    // one, the failure reported, when that fails.
    TOutputJob prepare(const QString& path, const TOutputFormat& format, const TOutputSource& source);
    // Writes the file through `save` on the worker; once it is in place,
    // `saved` is all that is told.
    void run(const QString& path, Save save, Saved saved);
    // Whether the viewer shows measurements to save; if not, an error box says
    // so: a report of nothing is all "—", and a copy of nothing is no log.
    bool hasRowsToSave();
    // The error box, and the status line, of a file that could not be written.
    void reportFailure(const QString& path, const QString& reason);

private:
    TFormMain& viewer_;
    TUserDialogs& dialogs_;
};
