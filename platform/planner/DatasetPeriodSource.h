#pragma once
// Feeds a Planner from a dataset: one item per row, with the key, the date
// (start), the position and the text taken from named fields. Items are
// rebuilt whenever the dataset opens, closes or a row changes; FieldsToItem
// may adjust each item (colours) as it is made. The item the user acts on is
// made the dataset's current row before the planner's signal is passed on.
#include <QObject>
#include <QPointer>
#include <functional>
#include <string>

#include "planner/Planner.h"

namespace korva::db {
class Dataset;
}

namespace korva::planner {

class DatasetPeriodSource : public QObject {
    Q_OBJECT
public:
    DatasetPeriodSource(korva::db::Dataset* dataset, Planner* planner, QObject* parent = nullptr);
    ~DatasetPeriodSource() override;

    std::string KeyField, StartTimeField, ResourceField, NotesField;
    // Runs for every item made, with the item's row (0-based) of the dataset.
    std::function<void(int row, PlannerItem& item)> FieldsToItem;

    // The period given to the planner.
    void setPeriod(const QDate& start, const QDate& end);
    QDate periodStart() const;
    QDate periodEnd() const;

    // Rebuilds the items from the dataset.
    void refresh();
    // Makes the row with this key current; false when absent.
    bool selectKey(const QVariant& key);

signals:
    void itemDoubleClicked(const QVariant& key);
    void itemMoved(const QVariant& key, const QDate& from, const QDate& to);

private:
    // The dataset may be freed first (both are children of one window).
    QPointer<korva::db::Dataset> ds_;
    Planner* planner_;
    int listener_ = -1;
};

}  // namespace korva::planner
