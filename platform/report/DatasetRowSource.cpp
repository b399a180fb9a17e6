/*
 * Serves a report's rows by moving the dataset's own cursor, so field values and texts are those
 * of the row last sought.
 */
#include "report/DatasetRowSource.h"

namespace korva::report {

DatasetRowSource::DatasetRowSource(db::Dataset& dataset) : ds_(dataset) {
    ds_.DisableControls();
    start_ = ds_.GetBookmark();
}

DatasetRowSource::~DatasetRowSource() {
    try {
        // A bookmark that is no longer valid is skipped, and the cursor stays where the report
        // left it.
        if (ds_.BookmarkValid(start_)) ds_.GotoBookmark(start_);
    } catch (...) {
        // A scroll handler failing while the report closes must not escape a destructor.
    }
    ds_.EnableControls();
}

int DatasetRowSource::rowCount() const { return ds_.RecordCount(); }

void DatasetRowSource::seek(int row) {
    // Rows count from 0 and records from 1: row 4 is record 5. Staying put when already there
    // avoids a needless move.
    if (ds_.RecNo() != row + 1) ds_.SetRecNo(row + 1);
}

QVariant DatasetRowSource::value(const QString& field) const {
    const db::Field* f = ds_.FindField(field.toStdString());
    return f ? f->Value().toQVariant() : QVariant();
}

QString DatasetRowSource::displayText(const QString& field) const {
    const db::Field* f = ds_.FindField(field.toStdString());
    return f ? f->DisplayText() : QString();
}

}  // namespace korva::report
