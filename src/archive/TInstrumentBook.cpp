#include "archive/TInstrumentBook.h"

#include "archive/TArchiveKeeper.h"

TInstrumentBook::TInstrumentBook(TArchiveKeeper* keeper, const QString& withoutArchive, QObject* parent)
    : QObject(parent)
    , keeper_(keeper)
    , failure_(withoutArchive.isEmpty() ? QStringLiteral("программа работает без архива") : withoutArchive)
{
    if (!keeper_)
        return;
    connect(keeper_, &TArchiveKeeper::opened, this, &TInstrumentBook::load);
    connect(keeper_, &TArchiveKeeper::instrumentsRead, this,
            [this](const std::map<QString, TInstrument>& instruments) {
                loading_ = false;
                instruments_ = instruments;
                ready_ = true;
                emit changed();
            });
    connect(keeper_, &TArchiveKeeper::instrumentsUnread, this, [this](const QString& reason) {
        loading_ = false;
        failure_ = reason;
    });
    connect(keeper_, &TArchiveKeeper::instrumentStored, this,
            [this](const QString& label, const TInstrument& instrument) {
                instruments_[label] = instrument;
                emit changed();
                emit stored(label);
            });
    connect(keeper_, &TArchiveKeeper::instrumentRefused, this, &TInstrumentBook::refused);
    load();
}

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
    if (!keeper_ || ready_ || loading_)
        return;
    loading_ = true;
    keeper_->readInstruments();
}

void TInstrumentBook::set(const QString& label, const TInstrument& instrument)
{
    if (!ready_) {
        emit refused(label, unavailableReason());
        return;
    }
    keeper_->setInstrument(label, instrument);
}
