#pragma once

#include "data/CellFormatter.h"
#include "data/MeasurementLimits.h"
#include "reports/Statistics.h"

#include <QAbstractTableModel>

#include <vector>

// The statistics window's list of excursions, one row each, as the reports
// list them: a model over the computed list, so that tens of thousands of
// excursions cost no item each.
class TExcursionListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TExcursionListModel(QObject* parent = nullptr);

    void showExcursions(std::vector<TListedExcursion> excursions, const TUserLimits& limits,
                        const TCellFormatter& formatter);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<TListedExcursion> excursions_;
    TUserLimits limits_;
    TCellFormatter formatter_;
    QStringList captions_;
};
