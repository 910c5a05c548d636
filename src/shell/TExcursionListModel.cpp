#include "shell/TExcursionListModel.h"

#include "text/FormatLocale.h"

TExcursionListModel::TExcursionListModel(QObject* parent)
    : QAbstractTableModel(parent)
    , formatter_(FormatLocale())
    , captions_(ExcursionColumnCaptions())
{
}

void TExcursionListModel::showExcursions(std::vector<TListedExcursion> excursions, const TUserLimits& limits,
                                         const TCellFormatter& formatter)
{
    beginResetModel();
    excursions_ = std::move(excursions);
    limits_ = limits;
    formatter_ = formatter;
    endResetModel();
}

int TExcursionListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(excursions_.size());
}

int TExcursionListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(captions_.size());
}

QVariant TExcursionListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    // A row's five texts cost microseconds: made as the view asks for them.
    return ExcursionRowTexts(excursions_[size_t(index.row())], limits_, formatter_).value(index.column());
}

QVariant TExcursionListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return captions_.value(section);
}
