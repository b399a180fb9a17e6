/*
 * Keeps a planner's items in step with a dataset and ties the user's actions back to its rows.
 * Dataset events lead to refresh, which builds a new item list and hands it over whole. In the
 * other direction, clicks, double-clicks and moves pass through selectKey, so a slot on the
 * forwarded signals finds the right row current. The field names must be set before refresh meets
 * an active dataset.
 */
#include "planner/DatasetPeriodSource.h"

#include "db/Dataset.h"

namespace korva::planner {

namespace {
// Drops the time of day. A null becomes an invalid date, which the planner places in no column.
QDate comoData(const korva::db::Value& v) {
    if (v.isNull()) return {};
    const auto d = v.toDateTime();
    return QDate(d.year(), d.month(), d.day());
}
}  // namespace

DatasetPeriodSource::DatasetPeriodSource(korva::db::Dataset* dataset, Planner* planner, QObject* parent)
    : QObject(parent), ds_(dataset), planner_(planner) {
    using K = korva::db::DataEvent::Kind;
    listener_ = ds_->addListener([this](const korva::db::DataEvent& e) {
        switch (e.kind) {
            case K::Reset:
            case K::RowInserted:
            case K::RowRemoved:
            case K::RowChanged:
                refresh();
                break;
            default:
                break;
        }
    });
    // When the key is no longer in the dataset, the signal is not passed on.
    connect(planner_, &Planner::itemDoubleClicked, this, [this](const QVariant& key) {
        if (selectKey(key)) emit itemDoubleClicked(key);
    });
    connect(planner_, &Planner::itemMoved, this, [this](const QVariant& key, const QDate& from, const QDate& to) {
        if (selectKey(key)) emit itemMoved(key, from, to);
    });
    connect(planner_, &Planner::itemClicked, this, [this](const QVariant& key) { selectKey(key); });
}

DatasetPeriodSource::~DatasetPeriodSource() {
    // ds_ turns null by itself if the dataset was destroyed first.
    if (ds_) ds_->removeListener(listener_);
}

void DatasetPeriodSource::setPeriod(const QDate& start, const QDate& end) { planner_->setPeriod(start, end); }
QDate DatasetPeriodSource::periodStart() const { return planner_->periodStart(); }
QDate DatasetPeriodSource::periodEnd() const { return planner_->periodEnd(); }

void DatasetPeriodSource::refresh() {
    QVector<PlannerItem> items;
    if (ds_->Active()) {
        const int fKey = ds_->FieldByName(KeyField).Index();
        const int fStart = ds_->FieldByName(StartTimeField).Index();
        // Without a resource field every item starts at position 0.
        const int fRes = ResourceField.empty() ? -1 : ds_->FieldByName(ResourceField).Index();
        const int fNotes = ds_->FieldByName(NotesField).Index();
        for (int row = 0; row < ds_->rowCount(); ++row) {
            PlannerItem it;
            const auto key = ds_->valueAt(row, fKey);
            // Rows without a key are skipped, so an item's index can differ from its row;
            // FieldsToItem therefore receives the row.
            if (key.isNull()) continue;
            it.key = QVariant::fromValue<qlonglong>(key.toInt());
            it.date = comoData(ds_->valueAt(row, fStart));
            if (fRes >= 0) {
                const auto pos = ds_->valueAt(row, fRes);
                it.position = pos.isNull() ? 0 : static_cast<int>(pos.toInt());
            }
            it.text = QString::fromStdString(ds_->valueAt(row, fNotes).toText());
            // Runs after the fields are filled in, so it can override any of them.
            if (FieldsToItem) FieldsToItem(row, it);
            items.push_back(std::move(it));
        }
    }
    // An inactive dataset reaches this with an empty list, which clears the planner.
    planner_->setItems(std::move(items));
}

bool DatasetPeriodSource::selectKey(const QVariant& key) {
    if (!ds_->Active()) return false;
    const auto current = ds_->FieldByName(KeyField).Value();
    // Already on the right row, so no search is made.
    if (!current.isNull() && QVariant::fromValue<qlonglong>(current.toInt()) == key) return true;
    return ds_->Locate(KeyField, {korva::db::Value(static_cast<std::int64_t>(key.toLongLong()))});
}

}  // namespace korva::planner
