#pragma once

#include "data/MeasurementStore.h"
#include "data/RowSpanView.h"

#include <vector>

// Where the chart's curves break: between two neighbouring rows with a pause
// between them (data/RecordPause.h). Rows of one record are one interval
// apart, so only record boundaries are looked at.
namespace ChartPauses {

// Point indices, ascending, of the rows that come after a pause: over all
// the store's rows, and over the rows of a period.
std::vector<qint64> pausesIn(const TMeasurementStore& store);
std::vector<qint64> pausesIn(const TRowSpanView& period);

} // namespace ChartPauses
