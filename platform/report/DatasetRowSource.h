#pragma once
// A report's rows from a dataset. While the report reads, the dataset's
// controls are disabled; when the source is destroyed the dataset goes back to
// the record it was on. Moving fires the dataset's scroll events, so band
// hooks that read the dataset's fields see the row being printed.
#include "db/Dataset.h"
#include "report/RowSource.h"

namespace korva::report {

class DatasetRowSource : public RowSource {
public:
    explicit DatasetRowSource(db::Dataset& dataset);
    ~DatasetRowSource() override;
    DatasetRowSource(const DatasetRowSource&) = delete;
    DatasetRowSource& operator=(const DatasetRowSource&) = delete;

    int rowCount() const override;
    void seek(int row) override;
    QVariant value(const QString& field) const override;
    QString displayText(const QString& field) const override;

private:
    db::Dataset& ds_;
    db::Bookmark start_;
};

}  // namespace korva::report
