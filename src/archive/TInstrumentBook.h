#pragma once

#include "archive/TArchiveLocation.h"
#include "data/Instrument.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <optional>

class TArchiveSession;

// The loggers' verifications and places as the archive keeps them, held on
// the UI thread so that the dialog, the monitor's line and the reports read
// them at once: read from the archive at start and changed through it, on a
// session of its own, so no window waits for the archive.
class TInstrumentBook : public QObject {
    Q_OBJECT
public:
    // Without an archive the book stays empty, and `withoutArchive` says why.
    TInstrumentBook(const std::optional<TArchiveLocation>& location, const QString& withoutArchive,
                    QObject* parent = nullptr);
    ~TInstrumentBook() override;

    // Whether the book was read from the archive, so that it can be changed.
    bool ready() const { return ready_; }
    // Why it cannot be used yet, in one line; empty once ready.
    QString unavailableReason() const;
    std::optional<TInstrument> instrument(const QString& label) const;

    // Reads the book from the archive again unless it was read or is being read.
    void load();
    // Keeps the logger's instrument in the archive, with the change in its
    // trail; the book follows once the archive took it. `stored` or
    // `refused` tells how it went.
    void set(const QString& label, const TInstrument& instrument);

signals:
    // The book was read, or the label's instrument changed.
    void changed();
    void stored(const QString& label);
    void refused(const QString& label, const QString& reason);

private:
    std::unique_ptr<TArchiveSession> session_;
    std::map<QString, TInstrument> instruments_;
    bool ready_ = false;
    bool loading_ = false;
    QString failure_;
};
