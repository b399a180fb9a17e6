#pragma once
// What a report reads its rows from. The engine only needs to count rows, move
// to one and read a field by name; datasets, item models and plain tables are
// adapted to it with one small class each.
#include <QAbstractItemModel>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace korva::report {

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    // Moves to row `row` (0-based); the engine visits rows in order, and goes back
    // one row at most, so a forward-only source only needs to remember the last.
    virtual void seek(int row) = 0;
    // Field of the current row by name, case-insensitive; invalid when unknown.
    virtual QVariant value(const QString& field) const = 0;
    // The field's text as the source shows it (its own display format); by
    // default the value's plain text.
    virtual QString displayText(const QString& field) const;
};

// Rows held in memory, fields by name. For tests and small in-code reports.
class TableRowSource : public RowSource {
public:
    TableRowSource() = default;
    TableRowSource(QStringList fields, std::vector<QVariantList> rows);
    void addRow(QVariantList row);
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    void seek(int row) override { current_ = row; }
    QVariant value(const QString& field) const override;

private:
    QHash<QString, int> index_;  // upper-cased name -> column
    std::vector<QVariantList> rows_;
    int current_ = 0;
};

// The rows of an item model; fields are the horizontal header captions, or the
// texts given for each column.
class ModelRowSource : public RowSource {
public:
    explicit ModelRowSource(const QAbstractItemModel* model, QStringList fieldNames = {});
    int rowCount() const override;
    void seek(int row) override { current_ = row; }
    QVariant value(const QString& field) const override;
    QString displayText(const QString& field) const override;

private:
    int column(const QString& field) const;
    const QAbstractItemModel* model_;
    QHash<QString, int> index_;
    int current_ = 0;
};

}  // namespace korva::report
