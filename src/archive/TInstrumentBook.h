#pragma once

#include "data/Instrument.h"

#include <QObject>
#include <QString>

#include <map>
#include <optional>

class TArchiveKeeper;

// The loggers' verifications and places as the archive keeps them, held on
// the UI thread so that the dialog, the monitor's line and the reports read
// them at once: read through the keeper at start (and again once the keeper
// reaches an archive it could not open) and changed through it, so no window
// waits for the archive.
class TInstrumentBook : public QObject {
    Q_OBJECT
public:
    // Without an archive (no keeper) the book stays empty, and `withoutArchive` says why.
    TInstrumentBook(TArchiveKeeper* keeper, const QString& withoutArchive, QObject* parent = nullptr);

    // Whether the book was read from the archive, so that it can be changed.
    bool ready() const { return ready_; }
    // Why it cannot be used yet, in one line; empty once ready.
    QString unavailableReason() const;
    std::optional<TInstrument> instrument(const QString& label) const;

    // Reads the book from the archive unless it was read or is being read.
    void load();
    // Keeps the logger's instrument in the archive, with the change in its
    // trail; the book follows once the archive took it. `stored` or
    // `refused` tells how it went.
    void set(const QString& label, const TInstrument& instrument);

signals:
    // The book was read, or an instrument in it changed.
    void changed();
    void stored(const QString& label);
    void refused(const QString& label, const QString& reason);

private:
    TArchiveKeeper* keeper_;
    std::map<QString, TInstrument> instruments_;
    bool ready_ = false;
    bool loading_ = false;
    QString failure_;
};
