#include "archive/TInstrumentBook.h"

#include "archive/TArchive.h"
#include "archive/TArchiveSession.h"

TInstrumentBook::TInstrumentBook(const std::optional<TArchiveLocation>& location, const QString& withoutArchive,
                                 QObject* parent)
    : QObject(parent)
    , session_(location ? std::make_unique<TArchiveSession>(*location) : nullptr)
    , failure_(withoutArchive.isEmpty() ? QStringLiteral("программа работает без архива") : withoutArchive)
{
    load();
}

TInstrumentBook::~TInstrumentBook() = default;

QString TInstrumentBook::unavailableReason() const
{
    if (ready_)
        return {};
    return loading_ ? QStringLiteral("сведения о приборах ещё читаются из архива") : failure_;
}

std::optional<TInstrument> TInstrumentBook::instrument(const QString& label) const
{
    const auto found = instruments_.find(label);
    return found == instruments_.end() ? std::nullopt : std::optional(found->second);
}

void TInstrumentBook::load()
{
    if (!session_ || ready_ || loading_)
        return;
    loading_ = true;
    session_->ask(
        TArchiveSession::Access::Read, [](TArchive& archive, QString* error) { return archive.instruments(error); },
        [this](std::map<QString, TInstrument> read, const QString& error) {
            loading_ = false;
            if (!error.isEmpty()) {
                failure_ = error;
                return;
            }
            instruments_ = std::move(read);
            ready_ = true;
            emit changed();
        });
}

void TInstrumentBook::set(const QString& label, const TInstrument& instrument)
{
    if (!ready_) {
        emit refused(label, unavailableReason());
        return;
    }
    // Who changed it and when is taken now, as the user pressed OK.
    const TArchiveStamp stamp = TArchiveStamp::now();
    session_->ask(
        TArchiveSession::Access::Write,
        [label, instrument, stamp](TArchive& archive, QString* error) {
            return archive.setInstrument(label, instrument, stamp, error);
        },
        [this, label, instrument](bool kept, const QString& error) {
            if (!kept) {
                emit refused(label, error);
                return;
            }
            instruments_[label] = instrument;
            emit changed();
            emit stored(label);
        });
}
