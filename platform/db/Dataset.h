#pragma once
// A dataset over one query, as the windows use it: SQL kept as a list of
// lines with named parameters, typed fields by name or position, navigation,
// browse/edit/insert states with their events, calculated fields, and cached
// updates applied through explicit insert, modify and delete statements.
//
//   Dataset q;                       // usually owned by its form (QObject parent)
//   q.SetDatabaseName("Data_Base");
//   q.SQL().add("SELECT * FROM KORVA_PEC.LOTE_ABATE WHERE ID_ORDEM_COMPRA_GADO = :ID");
//   q.ParamByName("ID").SetValue(42);
//   q.Open();
//   for (q.First(); !q.Eof(); q.Next()) use(q.FieldByName("PESO").AsMoney());
//
// Rows are kept compactly (one 16-byte cell per value, texts in one arena),
// so reading a large result costs little more than stepping the statement.
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/FieldType.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Value.h"

namespace korva::db {

class Connection;
class Cursor;
class Dataset;

using FieldType = korva::FieldType;

enum class FieldKind { Data, Calculated };
enum class DatasetState { Inactive, Browse, Edit, Insert, CalcFields };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

// Misuse of a dataset (closed, not editing, unknown field, required field
// empty...). A DbError with code 0 whose what() is the bare message.
class DatasetError : public DbError {
public:
    explicit DatasetError(std::string text) : DbError(0, std::move(text)) {}
    const char* what() const noexcept override { return text().c_str(); }
};

// SQL text as a list of lines. Changing the dataset's SQL closes it and
// re-reads its parameter names (values are kept by name).
class SqlLines {
public:
    void clear();
    void add(std::string_view line);
    void insert(int index, std::string_view line);
    void erase(int index);
    // Removes the line at `index` and every line after it.
    void eraseFrom(int index);
    void set(int index, std::string_view line);
    // Replaces every line: the text is split at line breaks.
    void setText(std::string_view text);
    // The lines joined with line breaks.
    std::string text() const;

    int count() const { return static_cast<int>(lines_.size()); }
    bool empty() const { return lines_.empty(); }
    const std::string& operator[](int index) const { return lines_.at(static_cast<std::size_t>(index)); }
    // Index of the first / last line containing `part` (case-sensitive), -1 when none.
    int indexOfContaining(std::string_view part) const;
    int lastIndexOfContaining(std::string_view part) const;
    bool contains(std::string_view part) const { return text().find(part) != std::string::npos; }
    std::vector<std::string>::const_iterator begin() const { return lines_.begin(); }
    std::vector<std::string>::const_iterator end() const { return lines_.end(); }

private:
    friend class Dataset;
    void changed();
    std::vector<std::string> lines_;
    std::function<void()> onChange_;
};

// The statements that store cached changes: `:FIELD` binds the field's new
// value, `:OLD_FIELD` its value as read from the database. A statement made
// only of comments does nothing; any other must touch exactly one row.
class UpdateSQL {
public:
    SqlLines& InsertSQL() { return insert_; }
    SqlLines& ModifySQL() { return modify_; }
    SqlLines& DeleteSQL() { return delete_; }
    const SqlLines& InsertSQL() const { return insert_; }
    const SqlLines& ModifySQL() const { return modify_; }
    const SqlLines& DeleteSQL() const { return delete_; }

private:
    SqlLines insert_, modify_, delete_;
};

// A named parameter of the dataset's SQL (":ID_LOTE_ABATE").
class Param {
public:
    explicit Param(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    const db::Value& Value() const { return value_; }
    void SetValue(db::Value v) {
        value_ = std::move(v);
        assigned_ = true;
    }
    void Clear() { SetValue({}); }
    bool IsNull() const { return value_.isNull(); }
    // False until a value (Null included) was given; an unassigned parameter
    // fails the open with ORA-01008.
    bool Assigned() const { return assigned_; }

private:
    friend class Dataset;
    std::string name_;
    db::Value value_;
    bool assigned_ = false;
};

// One column of the dataset (or a calculated field). Lives as long as its
// dataset; a field whose column disappears on reopen is detached (reading it
// then fails) so references held by windows never dangle.
class Field {
public:
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    Dataset& DataSet() const { return *ds_; }
    const std::string& FieldName() const { return name_; }
    int Index() const { return index_; }
    FieldKind Kind() const { return kind_; }
    FieldType DataType() const { return type_; }
    int Size() const { return size_; }  // declared length of text columns, else 0
    // Declared NUMBER(p,s) of the column or expression; -1 when not declared.
    int Precision() const { return precision_; }
    int Scale() const { return scale_; }

    // The current record's value (the edit buffer while editing).
    db::Value Value() const;
    // The same without copying its text: valid until the dataset moves,
    // edits, rereads or closes. For readers that only look.
    db::ValueView View() const;  // inline below
    // The value as read from the database (Null for a new record).
    db::Value OldValue() const;
    // The value being edited (Null in browse state).
    db::Value NewValue() const;
    bool IsNull() const { return Value().isNull(); }

    std::string AsString() const;  // "" for Null
    std::int64_t AsInteger() const;
    double AsFloat() const;
    korva::Money AsMoney() const;
    DateTime AsDateTime() const;

    // Converted to the field's type; '' stores Null (Oracle's rule). Runs
    // OnValidate (which sees the new value and may throw to refuse it), then
    // OnChange.
    void SetValue(const db::Value& v);
    void Clear() { SetValue({}); }

    // The current value through the display format; plain text without one
    // (numbers with a decimal comma, dates "dd/mm/yyyy", time when not midnight).
    QString DisplayText() const;
    QString FormatValue(const db::Value& v) const;
    // The current value as an edit shows it for typing: numbers through the
    // edit format, plain text without one (never the display format, whose
    // separators and symbols the user would have to type around).
    QString EditText() const;

    const std::string& DisplayLabel() const { return label_.empty() ? name_ : label_; }
    void SetDisplayLabel(std::string label) { label_ = std::move(label); }
    int DisplayWidth() const;  // characters
    void SetDisplayWidth(int w) { width_ = w; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v) { readOnly_ = v; }
    bool Required() const { return required_; }
    void SetRequired(bool v) { required_ = v; }
    // Number picture (",0.00", "##,###,##0.000") or date picture ("dd/mm/yyyy").
    const QString& DisplayFormat() const { return displayFormat_; }
    // Changing a format shows the current row again (bound controls hear it).
    void SetDisplayFormat(QString f);
    // Number picture for editing ("0.00"); empty: plain text.
    const QString& EditFormat() const { return editFormat_; }
    void SetEditFormat(QString f);

    std::function<void(Field&)> OnValidate;
    std::function<void(Field&)> OnChange;

private:
    friend class Dataset;
    void formatChanged();
    Field(Dataset* ds, std::string name, FieldKind kind) : ds_(ds), name_(std::move(name)), kind_(kind) {}
    Dataset* ds_;
    std::string name_;
    std::string upperName_;
    FieldKind kind_;
    FieldType type_ = FieldType::Unknown;
    int size_ = 0;
    int precision_ = -1;
    int scale_ = -1;
    int index_ = -1;
    std::string label_;
    int width_ = -1;
    bool visible_ = true;
    bool readOnly_ = false;
    bool required_ = false;
    QString displayFormat_;
    QString editFormat_;
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;  // text keys match the start of the field
};

// A record's place, valid while the record is there. Records are numbered in
// the order they were read, so after a reopen a bookmark finds the record at
// the same position (the register's "return to the row after reopening").
struct Bookmark {
    std::int64_t slot = -1;
    bool isValid() const { return slot >= 0; }
};

// What data-aware controls and the item model hear. Rows are 0-based in the
// dataset's current order (an inserted, not yet posted row included).
struct DataEvent {
    enum class Kind {
        AboutToReset,  // open, close, CancelUpdates, EnableControls after changes
        Reset,
        AboutToInsertRow,
        RowInserted,
        AboutToRemoveRow,
        RowRemoved,
        RowChanged,  // a field of the row, or the whole row (field -1)
        Scrolled,    // the current row moved
        StateChanged,
        UpdateRecord,  // about to post: bound controls write their pending input
    };
    Kind kind;
    int row = -1;
    int field = -1;
};

class Dataset : public QObject {
    Q_OBJECT
public:
    using Event = std::function<void(Dataset&)>;
    using Listener = std::function<void(const DataEvent&)>;

    explicit Dataset(QObject* parent = nullptr);
    ~Dataset() override;

    // Connection: by database name ("Data_Base", looked up when opening) or set directly.
    void SetDatabaseName(std::string name) { databaseName_ = std::move(name); }
    const std::string& DatabaseName() const { return databaseName_; }
    void SetConnection(Connection* c) { connection_ = c; }
    // The connection in use; throws when the name is not registered.
    Connection& Database() const;
    // Closes every open dataset that found its connection by this database
    // name (any letter case), as closing the named connection component does.
    // A dataset given its connection directly is not on the name.
    static void CloseAll(std::string_view databaseName);

    SqlLines& SQL() { return sql_; }
    const SqlLines& SQL() const { return sql_; }

    int ParamCount() const { return static_cast<int>(params_.size()); }
    Param& Params(int index) { return *params_.at(static_cast<std::size_t>(index)); }
    Param& ParamByName(std::string_view name);  // throws when absent
    Param* FindParam(std::string_view name);

    void Open();
    void Close();
    bool Active() const { return state_ != DatasetState::Inactive; }
    void SetActive(bool on) { on ? Open() : Close(); }
    // Runs the SQL as a statement that returns no rows; the rows touched.
    std::int64_t ExecSQL();
    std::int64_t RowsAffected() const { return rowsAffected_; }

    int FieldCount() const { return static_cast<int>(fields_.size()); }
    Field& Fields(int index) const { return *fields_.at(static_cast<std::size_t>(index)); }
    Field& FieldByName(std::string_view name) const;  // case-insensitive; throws when absent
    Field* FindField(std::string_view name) const;
    // Declares a calculated field (kept across reopen), filled by OnCalcFields.
    Field& AddCalculatedField(std::string name, FieldType type, int size = 0);
    // A calculated number with its declared NUMBER(p,s).
    Field& AddCalculatedNumber(std::string name, int precision, int scale);

    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);  // the distance actually moved
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    int RecNo() const;  // 1-based; 0 when empty
    void SetRecNo(int recNo);
    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }

    Bookmark GetBookmark() const;
    bool BookmarkValid(const Bookmark& b) const;
    void GotoBookmark(const Bookmark& b);  // throws when not valid

    // Key fields separated by ';', one value per key field.
    bool Locate(std::string_view keyFields, const std::vector<Value>& values, LocateOptions options = {});
    Value Lookup(std::string_view keyFields, const std::vector<Value>& values, std::string_view resultField);

    DatasetState State() const { return state_; }
    bool Modified() const { return modified_; }
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Posts a modified edit, cancels an unmodified one (what moving does).
    void CheckBrowseMode();

    bool CachedUpdates() const { return cached_; }
    void SetCachedUpdates(bool on);
    UpdateSQL& UpdateObject() { return updateSql_; }
    // Runs the cached changes through the update statements in the order they
    // were first made, inside a savepoint of the open transaction (or a
    // transaction of its own). On failure nothing of it stays in the database
    // and the cache is untouched. Inside the caller's transaction the cache is
    // kept until CommitUpdates (so a rolled-back save can be retried); in its
    // own transaction the applied changes are committed to the cache at once.
    void ApplyUpdates();
    void CommitUpdates();  // forgets the cache: the records now hold what was stored
    void CancelUpdates();  // puts every cached change back
    bool UpdatesPending() const { return !pending_.empty(); }
    UpdateStatus RecordStatus() const;

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disabled_ > 0; }
    int addListener(Listener l);
    void removeListener(int id);

    // For the item model and report sources: a row's value without moving
    // (row 0-based, the current row's edit buffer while editing).
    int rowCount() const { return static_cast<int>(order_.size()); }
    Value valueAt(int row, int field) const;
    QString displayTextAt(int row, int field) const;
    int currentRow() const { return cur_; }

    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Event BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    Event BeforePost, AfterPost, BeforeCancel, AfterCancel;
    Event BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    Event OnNewRecord, OnCalcFields;

private:
    friend class Field;
    struct Cell {
        union {
            std::int64_t i;
            double d;
            std::uint64_t off;
        };
        std::uint32_t len = 0;
        ValueType type = ValueType::Null;
    };
    struct Slot {
        UpdateStatus status = UpdateStatus::Unmodified;
        std::int64_t original = -1;  // slot holding the values as read, for a cached modify
        std::int64_t seq = 0;        // order of the insert or delete, for CancelUpdates
        int deletedAt = -1;
        bool live = true;
        bool pending = false;
    };
    class Applier;

    void sqlChanged();
    db::Params assignedParams() const;
    void reparseParams();
    void checkActive() const;
    void setState(DatasetState s);
    void notify(DataEvent::Kind kind, int row = -1, int field = -1);
    void fire(const Event& e) {
        if (e) e(*this);
    }
    void clearRows();
    void buildFields(const Cursor& c);
    void attachField(Field* f, int index);

    std::size_t newSlot();
    Cell& cell(std::size_t slot, int field) {
        return cells_[slot * static_cast<std::size_t>(width_) + static_cast<std::size_t>(field)];
    }
    const Cell& cell(std::size_t slot, int field) const {
        return cells_[slot * static_cast<std::size_t>(width_) + static_cast<std::size_t>(field)];
    }
    void store(Cell& c, const Value& v);
    Value load(const Cell& c) const { return view(c).toValue(); }
    ValueView view(const Cell& c) const {
        switch (c.type) {
            case ValueType::Integer:
                return ValueView::integer(c.i);
            case ValueType::Money:
                return ValueView::money(korva::Money::fromRaw(c.i));
            case ValueType::Text:
                return ValueView::text(std::string_view(arena_.data() + c.off, c.len));
            case ValueType::DateTime:
                return ValueView::dateTime(DateTime::fromMsecs(c.i));
            case ValueType::Float:
                return ValueView::floating(c.d);
            case ValueType::Blob:
                return ValueView::blob(blobs_[c.off]);
            case ValueType::Null:
                break;
        }
        return {};
    }
    // Appends the cursor's current row; `kinds` are the columns' value types.
    void fetchRow(const Cursor& c, const std::vector<ValueType>& kinds);
    std::size_t curSlot() const { return order_[static_cast<std::size_t>(cur_)]; }
    Value oldValueOf(std::size_t slot, int field) const;

    Value readField(int field) const { return viewField(field).toValue(); }
    ValueView viewField(int field) const {
        // Browsing a record, the common case, inline; the rest out of line.
        if (state_ == DatasetState::Browse && cur_ >= 0 && field >= 0 && validating_ < 0)
            return view(cell(curSlot(), field));
        return viewOther(field);
    }
    ValueView viewOther(int field) const;
    Value oldField(int field) const;
    void writeField(Field& f, const Value& v);
    Value coerce(const Value& v, const Field& f) const;
    Value checkedNumber(const Value& v, const Field& f) const;
    void calculate(std::int64_t slot);  // -1: the edit buffer
    bool hasCalc() const { return calcCount_ > 0 && OnCalcFields; }

    int moveTo(int row);
    void removeRow(int row);
    void insertRow(int row, std::size_t slot);
    void beginInsertAppend(bool append);
    std::vector<int> keyFieldsOf(std::string_view keyFields, std::size_t count) const;
    int findRow(const std::vector<int>& fields, const std::vector<Value>& values, LocateOptions o) const;
    void markPending(std::size_t slot);
    void applyOne(Applier& a, std::size_t slot);

    std::string databaseName_;
    Connection* connection_ = nullptr;
    std::string openedOn_;  // upper-case database name while open through it, else empty
    SqlLines sql_;
    std::vector<std::unique_ptr<Param>> params_;
    std::map<std::string, Value> kept_;  // last value of every parameter, by upper-case name
    UpdateSQL updateSql_;
    bool cached_ = false;

    std::vector<std::unique_ptr<Field>> allFields_;  // owns every field ever made
    std::vector<Field*> fields_;                     // the current ones: data fields, then calculated
    std::map<std::string, Field*> byName_;           // upper-case name
    int dataCount_ = 0;
    int calcCount_ = 0;
    int width_ = 0;

    std::vector<Cell> cells_;
    std::string arena_;
    std::vector<Blob> blobs_;
    std::vector<Slot> slots_;
    std::vector<std::size_t> order_;
    std::vector<std::size_t> pending_;
    std::int64_t seq_ = 0;

    DatasetState state_ = DatasetState::Inactive;
    int cur_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    bool modified_ = false;
    std::vector<Value> buffer_;
    std::int64_t calcTarget_ = -1;
    DatasetState calcSaved_ = DatasetState::Inactive;
    int validating_ = -1;
    const Value* validatingValue_ = nullptr;
    std::int64_t rowsAffected_ = 0;

    int disabled_ = 0;
    bool missed_ = false;
    int nextListener_ = 1;
    std::map<int, Listener> listeners_;
};

inline db::ValueView Field::View() const { return ds_->viewField(index_); }

// Text of a field type for messages and tests ("String", "DateTime").
const char* fieldTypeName(FieldType t);
// The field type a declared column or expression type gives.
FieldType fieldTypeOf(const OracleType& t);

}  // namespace korva::db
