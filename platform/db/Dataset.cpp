/*
 * Runs a query through a Connection, copies its whole result into memory, and lets callers walk,
 * search, edit and save the rows from there. Each record is a slot, a run of width_ cells whose
 * texts lie in a shared arena, and order_ maps the visible rows to slots, so inserting or deleting
 * a row leaves the stored values where they are. Edits go into buffer_ first; Post moves them to
 * the cells, after running the update SQL directly or, with cached updates, while noting the slot
 * as pending for ApplyUpdates. The state_ value decides where a field read comes from and whether
 * a write is allowed. Listeners and event handlers are told of each change, and bulk changes are
 * bracketed by AboutToReset and Reset.
 */
#include "db/Dataset.h"

#include <QVariant>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "db/Connection.h"
#include "db/ConnectionImpl.h"
#include "db/SqlTokenizer.h"
#include "format/DisplayFormat.h"

namespace korva::db {

namespace {

std::string upperOf(std::string_view s) { return sql::upper(s); }

bool isBlank(std::string_view sqlText) {
    for (const auto& t : sql::tokenize(sqlText))
        if (!t.is(sql::TokenKind::Space) && !t.is(sql::TokenKind::Comment)) return false;
    return true;
}

FieldType typeOf(const OracleType& t) {
    using K = OracleType::Kind;
    switch (t.kind) {
        case K::Varchar:
        case K::Char:
            return FieldType::String;
        case K::Clob:
            return FieldType::Memo;
        case K::Blob:
            return FieldType::Blob;
        case K::Date:
        case K::Timestamp:
            return FieldType::DateTime;
        case K::Number:
        case K::Float:
            switch (t.valueType()) {
                case ValueType::Integer:
                    // Nine digits (at most 999,999,999) fit a 32-bit integer, ten need not:
                    // 9,999,999,999 is above 2,147,483,647. An integer column of precision 9 is
                    // therefore Integer, and one of precision 10 LargeInt.
                    return t.precision > 9 ? FieldType::LargeInt : FieldType::Integer;
                case ValueType::Money:
                    return FieldType::BCD;
                default:
                    return FieldType::Float;
            }
        case K::Unknown:
            break;
    }
    return FieldType::Unknown;
}

// Plain text of a value as a field shows it without a display format.
std::string plainText(const Value& v) {
    switch (v.type()) {
        case ValueType::Null:
            return {};
        case ValueType::Float:
            return numberToText(v.floatValue());
        case ValueType::Money: {
            // The decimals are cut back from four to those needed: "12,5000" becomes "12,5", and
            // "100,0000" first becomes "100," and then "100". The zero loop stops at the comma, so
            // zeros of the whole part are kept.
            std::string s = v.moneyValue().format(4, false);
            while (s.back() == '0') s.pop_back();
            if (s.back() == ',') s.pop_back();
            return s;
        }
        case ValueType::DateTime: {
            const DateTime d = v.dateTimeValue();
            // The flag is true only when the value differs from its own date part, so a value at
            // midnight passes false.
            return d.toString(d != d.date());
        }
        default:
            return v.toText();
    }
}

// Being noreturn lets FieldByName and ParamByName end in this call although they must return a
// reference.
[[noreturn]] void fail(const std::string& text) { throw DatasetError(text); }

}  // namespace

FieldType fieldTypeOf(const OracleType& t) { return typeOf(t); }

const char* fieldTypeName(FieldType t) {
    // Indexed by the enumerator's numeric value, so the names must stay in the order of FieldType;
    // a new type needs its name at the same position.
    static const char* names[] = {"Unknown",  "String",  "SmallInt", "Integer", "Word",     "Float", "Currency", "BCD",
                                  "LargeInt", "Boolean", "Date",     "Time",    "DateTime", "Memo",  "Blob"};
    return names[static_cast<int>(t)];
}

// ---- SqlLines ----

void SqlLines::changed() {
    // Each editing method calls this once, after its edit is complete. On the query text it leads
    // to Dataset::sqlChanged, so setText with ten lines reparses the parameters once, while ten
    // calls of add reparse them ten times.
    if (onChange_) onChange_();
}
void SqlLines::clear() {
    lines_.clear();
    changed();
}
void SqlLines::add(std::string_view line) {
    lines_.emplace_back(line);
    changed();
}
void SqlLines::insert(int index, std::string_view line) {
    // An index below zero inserts at the front and one past the end appends.
    lines_.insert(lines_.begin() + std::clamp(index, 0, count()), std::string(line));
    changed();
}
void SqlLines::erase(int index) {
    // The index must name an existing line; unlike insert and eraseFrom, nothing is clamped here.
    lines_.erase(lines_.begin() + index);
    changed();
}
void SqlLines::eraseFrom(int index) {
    lines_.erase(lines_.begin() + std::clamp(index, 0, count()), lines_.end());
    changed();
}
void SqlLines::set(int index, std::string_view line) {
    // An index outside the list makes at() throw std::out_of_range before changed() runs, a
    // negative one included, since the cast turns it into a huge number.
    lines_.at(static_cast<std::size_t>(index)) = std::string(line);
    changed();
}
// Splits at line feeds and drops one carriage return before each. "a\r\nb\n" gives the two lines
// "a" and "b": a final line break adds no empty line, and empty text gives no lines. The text must
// not be a view of one of these lines, as they are cleared before it is read.
void SqlLines::setText(std::string_view text) {
    lines_.clear();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(start, nl - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines_.emplace_back(line);
        start = nl + 1;
    }
    changed();
}
// Joins with line feeds and puts none at the end, so a final line break given to setText does not
// come back.
std::string SqlLines::text() const {
    std::string s;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i) s += '\n';
        s += lines_[i];
    }
    return s;
}
// The match is case-sensitive, and an empty part matches the first line there is.
int SqlLines::indexOfContaining(std::string_view part) const {
    for (int i = 0; i < count(); ++i)
        if (lines_[static_cast<std::size_t>(i)].find(part) != std::string::npos) return i;
    return -1;
}
int SqlLines::lastIndexOfContaining(std::string_view part) const {
    for (int i = count() - 1; i >= 0; --i)
        if (lines_[static_cast<std::size_t>(i)].find(part) != std::string::npos) return i;
    return -1;
}

// ---- Field ----

db::Value Field::Value() const { return ds_->readField(index_); }
db::Value Field::OldValue() const { return ds_->oldField(index_); }
// Null outside Edit and Insert, where no new value is being entered.
db::Value Field::NewValue() const {
    const auto s = ds_->State();
    return s == DatasetState::Edit || s == DatasetState::Insert ? Value() : db::Value();
}
std::string Field::AsString() const { return plainText(Value()); }
std::int64_t Field::AsInteger() const { return Value().toInt(); }
double Field::AsFloat() const { return Value().toDouble(); }
korva::Money Field::AsMoney() const { return Value().toMoney(); }
DateTime Field::AsDateTime() const { return Value().toDateTime(); }
void Field::SetValue(const db::Value& v) { ds_->writeField(*this, v); }
QString Field::DisplayText() const { return FormatValue(Value()); }

// Null shows as empty text. Text and blob values ignore the display format, which displayTextAt
// counts on when it takes texts straight from the arena.
QString Field::FormatValue(const db::Value& v) const {
    if (v.isNull()) return {};
    const QString plain = QString::fromStdString(plainText(v));
    if (displayFormat_.isEmpty() || v.type() == ValueType::Text || v.type() == ValueType::Blob) return plain;
    return korva::format::formatValue(v.toQVariant(), displayFormat_, plain);
}

void Field::SetDisplayFormat(QString f) {
    if (f == displayFormat_) return;
    displayFormat_ = std::move(f);
    formatChanged();
}

void Field::SetEditFormat(QString f) {
    if (f == editFormat_) return;
    editFormat_ = std::move(f);
    formatChanged();
}

// A format may be set at any time, so listeners are told only when the field is attached, the
// dataset is open and a row is current.
void Field::formatChanged() {
    if (index_ >= 0 && ds_->Active() && ds_->cur_ >= 0) ds_->notify(DataEvent::Kind::RowChanged, ds_->cur_, index_);
}

QString Field::EditText() const {
    const db::Value v = Value();
    if (v.isNull()) return {};
    QString plain = QString::fromStdString(plainText(v));
    if (!v.isNumber()) return plain;
    // An edit format replaces the zero padding below. Without one, ",5" becomes "0,5" and "-,5"
    // becomes "-0,5", the zero going in after the sign.
    if (!editFormat_.isEmpty()) return korva::format::formatValue(v.toQVariant(), editFormat_, plain);
    // Typed numbers keep the zero that the database's text drops (",5").
    if (plain.startsWith(u','))
        plain.prepend(u'0');
    else if (plain.startsWith(QStringLiteral("-,")))
        plain.insert(1, u'0');
    return plain;
}

int Field::DisplayWidth() const {
    // Zero counts as a width that was set; only a negative value asks for the default of the type.
    if (width_ >= 0) return width_;
    switch (type_) {
        case FieldType::String:
            return size_ > 0 ? size_ : 20;
        case FieldType::DateTime:
            return 18;
        default:
            return 10;
    }
}

// ---- Dataset: setup ----

namespace {
// The open datasets that found their connection by name, for CloseAll.
std::vector<Dataset*>& openByName() {
    static std::vector<Dataset*> v;
    return v;
}
}  // namespace

// Closes the open datasets that found their connection under this name, in any letter case.
// Datasets given a connection directly are not in the list and stay open.
void Dataset::CloseAll(std::string_view databaseName) {
    const std::string up = upperOf(databaseName);
    // Closing runs events that may open or close others: take one at a time.
    for (;;) {
        // The list is searched again from the start on each turn, because Close removes its entry
        // and handlers may change the list further, which would leave an iterator invalid.
        auto& v = openByName();
        auto it = std::find_if(v.begin(), v.end(), [&](const Dataset* d) { return d->openedOn_ == up; });
        if (it == v.end()) return;
        Dataset* d = *it;
        d->Close();
        if (!d->openedOn_.empty()) {  // a close handler reopened it: let it go rather than loop
            // The dataset stays open but is off the list, so a later CloseAll does not reach it
            // until it has been closed and opened again.
            std::erase(v, d);
            d->openedOn_.clear();
        }
    }
}

Dataset::Dataset(QObject* parent) : QObject(parent) {
    // Ties every edit of the query text to sqlChanged, so parameters follow the text without a
    // separate call. Capturing this holds because a QObject is neither copied nor moved.
    sql_.onChange_ = [this] { sqlChanged(); };
}

Dataset::~Dataset() {
    // Listeners and close handlers go first so that closing does not call out while the object is
    // being destroyed. Close must still run, because it takes this dataset off the by-name list,
    // which holds plain pointers.
    listeners_.clear();
    BeforeClose = nullptr;
    AfterClose = nullptr;
    if (Active()) Close();
}

Connection& Dataset::Database() const {
    // A connection set directly wins over the name. Otherwise the name is looked up on every call,
    // so registering another connection under it takes effect at the next use.
    if (connection_) return *connection_;
    Connection* c = Connection::byName(databaseName_);
    if (!c) fail("Banco de dados '" + databaseName_ + "' não encontrado");
    return *c;
}

// The rows and fields in memory belong to the old text, so an open dataset is closed before the
// parameters are read anew.
void Dataset::sqlChanged() {
    if (Active()) Close();
    reparseParams();
}

// Builds one Param per bind name, in order of first appearance and without regard to case, so
// ":id" used twice yields one parameter. The whole list is replaced: pointers and references
// obtained from FindParam or ParamByName do not outlive a change of the text.
void Dataset::reparseParams() {
    // Values are kept by name, also across texts that drop a parameter for a
    // while (SQL().clear() followed by add()).
    for (const auto& p : params_)
        if (p->assigned_) kept_[upperOf(p->name_)] = p->value_;
    std::vector<std::unique_ptr<Param>> next;
    const std::string text = sql_.text();
    for (const auto& t : sql::tokenize(text)) {
        if (!t.is(sql::TokenKind::Bind)) continue;
        std::string name = sql::bindName(t);
        const std::string up = upperOf(name);
        if (std::any_of(next.begin(), next.end(), [&](const auto& p) { return upperOf(p->name_) == up; })) continue;
        auto p = std::make_unique<Param>(name);
        if (auto it = kept_.find(up); it != kept_.end()) p->SetValue(it->second);
        next.push_back(std::move(p));
    }
    params_ = std::move(next);
}

// Only parameters that were given a value are passed on; the others are left out rather than bound
// as Null.
db::Params Dataset::assignedParams() const {
    db::Params out;
    for (const auto& p : params_)
        if (p->assigned_) out.set(p->name_, p->value_);
    return out;
}

Param* Dataset::FindParam(std::string_view name) {
    // One leading colon is accepted, so ":ID" and "id" find the same parameter.
    if (!name.empty() && name.front() == ':') name.remove_prefix(1);
    const std::string up = upperOf(name);
    for (auto& p : params_)
        if (upperOf(p->name_) == up) return p.get();
    return nullptr;
}

Param& Dataset::ParamByName(std::string_view name) {
    if (Param* p = FindParam(name)) return *p;
    fail("Parâmetro '" + std::string(name) + "' não encontrado");
}

// Looks only among attached fields. A field of an earlier query that the present one lacks still
// exists as an object but is not found here.
Field* Dataset::FindField(std::string_view name) const {
    auto it = byName_.find(upperOf(name));
    return it == byName_.end() ? nullptr : it->second;
}

Field& Dataset::FieldByName(std::string_view name) const {
    if (Field* f = FindField(name)) return *f;
    fail("Campo '" + std::string(name) + "' não encontrado");
}

// The type is found by parsing a NUMBER declaration, so a calculated number gets the same field
// type as a column declared that way. Precision and scale describe the field; writeField stores
// calculated values through coerce, which does not check them.
Field& Dataset::AddCalculatedNumber(std::string name, int precision, int scale) {
    const OracleType t = OracleType::parse("NUMBER(" + std::to_string(precision) + "," + std::to_string(scale) + ")");
    Field& f = AddCalculatedField(std::move(name), typeOf(t));
    f.precision_ = precision;
    f.scale_ = scale;
    return f;
}

Field& Dataset::AddCalculatedField(std::string name, FieldType type, int size) {
    // The number of cells per row is fixed when the dataset opens, so a field can only be added
    // while it is closed.
    if (Active()) fail("Não é possível criar campos com o dataset aberto");
    if (FindField(name)) fail("Campo '" + name + "' já existe");
    allFields_.push_back(std::unique_ptr<Field>(new Field(this, std::move(name), FieldKind::Calculated)));
    Field* f = allFields_.back().get();
    f->type_ = type;
    f->size_ = size;
    f->upperName_ = upperOf(f->name_);
    f->readOnly_ = false;
    // This index is provisional: buildFields places the calculated fields behind the data columns
    // at the next Open.
    attachField(f, static_cast<int>(fields_.size()));
    ++calcCount_;
    return *f;
}

// Sets the three things that must agree: the field's own index, its place in fields_ and its entry
// in the name map.
void Dataset::attachField(Field* f, int index) {
    f->index_ = index;
    if (static_cast<int>(fields_.size()) <= index) fields_.resize(static_cast<std::size_t>(index) + 1);
    fields_[static_cast<std::size_t>(index)] = f;
    byName_[f->upperName_] = f;
}

// Matches the fields to the columns of the cursor. A field whose name was already known is reused
// as the same object, so pointers held by callers, formats and handlers outlast a reopen with
// another text.
void Dataset::buildFields(const Cursor& c) {
    std::vector<Field*> calc;
    for (Field* f : fields_)
        if (f->kind_ == FieldKind::Calculated) calc.push_back(f);
    std::map<std::string, Field*> previous;
    for (auto& f : allFields_)
        if (f->kind_ == FieldKind::Data) previous[f->upperName_] = f.get();
    // Every field is detached first. Those without a column in the new result keep -1, which makes
    // reading or writing them fail with a message instead of reaching another column's cells.
    for (auto& f : allFields_) f->index_ = -1;
    fields_.clear();
    byName_.clear();
    const int n = c.columnCount();
    for (int i = 0; i < n; ++i) {
        const std::string& name = c.columnName(i);
        const std::string up = upperOf(name);
        if (byName_.count(up)) continue;  // a repeated column name keeps its first column
        Field* f;
        auto it = previous.find(up);
        if (it != previous.end()) {
            f = it->second;
            f->name_ = name;
        } else {
            allFields_.push_back(std::unique_ptr<Field>(new Field(this, name, FieldKind::Data)));
            f = allFields_.back().get();
            f->upperName_ = up;
        }
        const OracleType& t = c.columnType(i);
        f->type_ = typeOf(t);
        // For text columns the declared length becomes the field size, so a text of declared
        // length 40 gets size 40. Outside NUMBER, precision and scale are -1, which checkedNumber
        // takes as no limit.
        f->size_ = t.isText() && t.precision > 0 ? t.precision : 0;
        f->precision_ = t.kind == OracleType::Kind::Number ? t.precision : -1;
        f->scale_ = t.kind == OracleType::Kind::Number ? t.scale : -1;
        attachField(f, static_cast<int>(fields_.size()));
    }
    // Taken before the calculated fields are attached, so data fields occupy 0 to dataCount_ - 1
    // and calculated ones the rest up to width_. calculate() relies on this split when it clears
    // its cells, and Open when it fills up each row.
    dataCount_ = static_cast<int>(fields_.size());
    for (Field* f : calc) attachField(f, static_cast<int>(fields_.size()));
    calcCount_ = static_cast<int>(calc.size());
    width_ = static_cast<int>(fields_.size());
}

// ---- rows ----

std::size_t Dataset::newSlot() {
    // Slots and cells grow in step, one row width per slot, which lets a slot number locate its
    // cells. Growing may move both vectors, so keep slot numbers rather than references across
    // this call.
    const std::size_t s = slots_.size();
    slots_.emplace_back();
    cells_.resize(cells_.size() + static_cast<std::size_t>(width_));
    return s;
}

// Writes a value into its compact form: numbers and dates in place, texts and blobs as an offset
// into shared storage.
void Dataset::store(Cell& c, const Value& v) {
    c.type = v.type();
    c.len = 0;
    switch (v.type()) {
        case ValueType::Null:
            c.i = 0;
            break;
        case ValueType::Integer:
            c.i = v.intValue();
            break;
        case ValueType::Float:
            c.d = v.floatValue();
            break;
        case ValueType::Money:
            c.i = v.moneyValue().raw();
            break;
        case ValueType::DateTime:
            c.i = v.dateTimeValue().msecs();
            break;
        case ValueType::Text: {
            const std::string& s = v.textValue();
            // Text is only ever appended. Overwriting a cell leaves its former bytes in the arena
            // until clearRows, and that is why a copied cell, such as the values kept for cached
            // updates, still reads correctly after its source row was changed.
            c.off = arena_.size();
            c.len = static_cast<std::uint32_t>(s.size());
            arena_.append(s);
            break;
        }
        case ValueType::Blob:
            c.off = blobs_.size();
            blobs_.push_back(v.toBlob());
            break;
    }
}

// The common cases straight from the statement into the cell: one protected
// call per value (the row's sqlite3_value is read without the handle's mutex),
// no Value and no string per text. Anything else goes through the cursor's
// own conversion, so both give the same values.
void Dataset::fetchRow(const Cursor& c, const std::vector<ValueType>& kinds) {
    // Appends the data cells of one row; Open adds the calculated ones after it. In the loop,
    // continue means the cell is filled, while break leaves it to c.value(i) at the end.
    sqlite3_stmt* st = CursorAccess::statement(c);
    for (int i = 0; i < static_cast<int>(kinds.size()); ++i) {
        Cell& cl = cells_.emplace_back();
        const ValueType type = kinds[static_cast<std::size_t>(i)];
        sqlite3_value* v = sqlite3_column_value(st, i);
        // The storage class is read before any text or number is asked for, because SQLite may
        // convert the value in place when read as another type.
        const int storage = sqlite3_value_type(v);
        if (storage == SQLITE_NULL) continue;
        switch (type) {
            case ValueType::Text:
                // SQLite columns may hold values of another storage class than declared, so each
                // case checks what is really there before reading it directly.
                if (storage != SQLITE_TEXT) break;
                cl.type = ValueType::Text;
                cl.off = arena_.size();
                cl.len = static_cast<std::uint32_t>(sqlite3_value_bytes(v));
                // The bytes are copied now because SQLite's buffer is valid only until the
                // statement steps on.
                arena_.append(reinterpret_cast<const char*>(sqlite3_value_text(v)), cl.len);
                continue;
            case ValueType::Integer:
                if (storage != SQLITE_INTEGER) break;
                cl.type = ValueType::Integer;
                cl.i = sqlite3_value_int64(v);
                continue;
            case ValueType::Money:
                // Integer and real storage need different conversions; both end as the raw amount
                // of a Money, the form a money cell holds.
                if (storage == SQLITE_INTEGER) {
                    cl.type = ValueType::Money;
                    cl.i = moneyFromUnits(sqlite3_value_int64(v)).raw();
                    continue;
                }
                if (storage != SQLITE_FLOAT) break;
                cl.type = ValueType::Money;
                cl.i = moneyFromDouble(sqlite3_value_double(v)).raw();
                continue;
            case ValueType::DateTime: {
                if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER) break;
                // Oracle DATE keeps whole seconds (as the cursor reads it).
                const std::int64_t ms = DateTime::fromSerial(sqlite3_value_double(v)).msecs();
                cl.type = ValueType::DateTime;
                // Rounds to the nearest whole second: 1499 ms gives 1000 and 1500 ms gives 2000.
                // Negative times are rounded by magnitude, since integer division cuts toward
                // zero: -1400 ms gives -1000, where adding 500 and dividing directly would give 0.
                cl.i = (ms >= 0 ? (ms + 500) / 1000 : -((-ms + 500) / 1000)) * 1000;
                continue;
            }
            default:
                break;
        }
        store(cl, c.value(i));
    }
}

// Leaves the dataset as an empty one, with no current row and both end flags set. Cached changes
// not yet applied are dropped along with the slots they refer to; fields and their layout stay.
void Dataset::clearRows() {
    // Capacity is kept: a register reopens its query on every sort and filter.
    cells_.clear();
    arena_.clear();
    blobs_.clear();
    slots_.clear();
    order_.clear();
    pending_.clear();
    buffer_.clear();
    cur_ = -1;
    eof_ = bof_ = true;
    modified_ = false;
}

// The value as the database knows it: Null for a record inserted in the cache, the kept copy when
// the record was modified there, and otherwise the slot's own cells.
Value Dataset::oldValueOf(std::size_t slot, int field) const {
    const Slot& s = slots_[slot];
    if (s.status == UpdateStatus::Inserted) return {};
    return load(cell(s.original >= 0 ? static_cast<std::size_t>(s.original) : slot, field));
}

// ---- open / close ----

void Dataset::checkActive() const {
    if (!Active()) fail("Não é possível executar esta operação com o dataset fechado");
}

void Dataset::setState(DatasetState s) {
    if (state_ == s) return;
    state_ = s;
    notify(DataEvent::Kind::StateChanged, cur_);
}

// Reads the entire result before returning. The order matters on failure: the connection, the
// preparation and the start of the query come before AboutToReset, so an error in any of them
// leaves listeners untouched.
void Dataset::Open() {
    if (Active()) return;
    fire(BeforeOpen);
    Connection& conn = Database();
    Statement st = conn.prepare(sql_.text());
    st.bind(assignedParams());
    Cursor c = st.open();
    notify(DataEvent::Kind::AboutToReset);
    clearRows();
    try {
        buildFields(c);
        const int n = dataCount_;
        std::vector<FieldType> unknown(static_cast<std::size_t>(n), FieldType::Unknown);
        const int calc = width_ - n;
        std::vector<ValueType> kinds(static_cast<std::size_t>(n));
        // The kinds come from the declared column types and are worked out once for the whole
        // result instead of for each row.
        for (int i = 0; i < n; ++i) kinds[static_cast<std::size_t>(i)] = c.columnType(i).valueType();
        while (c.next()) {
            slots_.emplace_back();
            fetchRow(c, kinds);
            // Fills the row up to width_ so that the next slot's cells start where its number
            // says.
            for (int i = 0; i < calc; ++i) cells_.emplace_back();
        }
        // A field's type is its declared one, never its first value's: a total
        // that happens to be whole must not turn the field into an integer.
        order_.resize(slots_.size());
        for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
        // Set before calculating, because calculate() puts back the state it found; it would
        // otherwise restore Inactive. No row is current yet, which does no harm, as calculated
        // fields read the slot named by calcTarget_.
        state_ = DatasetState::Browse;
        if (hasCalc())
            for (std::size_t s = 0; s < slots_.size(); ++s) calculate(static_cast<std::int64_t>(s));
    } catch (...) {
        // A failure while reading leaves the dataset closed and empty, and the Reset below answers
        // the AboutToReset already sent.
        clearRows();
        state_ = DatasetState::Inactive;
        notify(DataEvent::Kind::Reset);
        throw;
    }
    cur_ = order_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = order_.empty();
    // Only datasets that looked up their connection by name are listed for CloseAll. The name is
    // kept as it was at opening, so changing databaseName_ later does not hide this dataset from
    // it.
    if (!connection_) {
        openedOn_ = upperOf(databaseName_);
        openByName().push_back(this);
    }
    notify(DataEvent::Kind::Reset);
    notify(DataEvent::Kind::StateChanged, cur_);
    notify(DataEvent::Kind::Scrolled, cur_);
    fire(AfterOpen);
    // Tested after AfterOpen has run, so a handler that closed the dataset again also suppresses
    // this event.
    if (!order_.empty()) fire(AfterScroll);
}

// BeforeClose can still read the rows; AfterClose finds the dataset inactive. An edit in progress
// is dropped, not posted, so a caller that wants it saved must post first.
void Dataset::Close() {
    if (!Active()) return;
    fire(BeforeClose);
    notify(DataEvent::Kind::AboutToReset);
    clearRows();
    state_ = DatasetState::Inactive;
    if (!openedOn_.empty()) {
        std::erase(openByName(), this);
        openedOn_.clear();
    }
    notify(DataEvent::Kind::Reset);
    notify(DataEvent::Kind::StateChanged);
    fire(AfterClose);
}

// Runs the text as a statement without rows. State and stored rows are not touched, so an open
// dataset stays open with what it had read.
std::int64_t Dataset::ExecSQL() {
    Statement st = Database().prepare(sql_.text());
    st.bind(assignedParams());
    rowsAffected_ = st.execute();
    return rowsAffected_;
}

// ---- reading fields ----

ValueView Dataset::viewOther(int field) const {
    if (field < 0) fail("Campo desligado do dataset");
    // While OnValidate runs, the field under test reads as the proposed value, which is not in
    // buffer_ yet; other fields read as usual.
    if (field == validating_ && validatingValue_) return *validatingValue_;
    switch (state_) {
        case DatasetState::Inactive:
            checkActive();
            break;
        case DatasetState::CalcFields:
            // A negative target means that the row being edited is calculated, so its values come
            // from the buffer. Otherwise they come from the target slot, whichever row is current.
            if (calcTarget_ < 0) return buffer_[static_cast<std::size_t>(field)];
            return view(cell(static_cast<std::size_t>(calcTarget_), field));
        case DatasetState::Edit:
        case DatasetState::Insert:
            return buffer_[static_cast<std::size_t>(field)];
        case DatasetState::Browse:
            break;
    }
    if (cur_ < 0) return {};
    return view(cell(curSlot(), field));
}

Value Dataset::oldField(int field) const {
    if (field < 0) fail("Campo desligado do dataset");
    checkActive();
    if (state_ == DatasetState::Insert || cur_ < 0) return {};
    return oldValueOf(curSlot(), field);
}

// Reads a visible row without moving to it. Positions out of range give Null, and the row being
// edited gives the values typed so far, because its cells still hold the old ones.
Value Dataset::valueAt(int row, int field) const {
    if (row < 0 || row >= rowCount() || field < 0 || field >= width_) return {};
    if (row == cur_ && (state_ == DatasetState::Edit || state_ == DatasetState::Insert))
        return buffer_[static_cast<std::size_t>(field)];
    return load(cell(order_[static_cast<std::size_t>(row)], field));
}

QString Dataset::displayTextAt(int row, int field) const {
    if (row < 0 || row >= rowCount() || field < 0 || field >= width_) return {};
    const Field& f = *fields_[static_cast<std::size_t>(field)];
    // The row being edited must not take this short way, since its cells are not updated before
    // Post.
    if (!(row == cur_ && (state_ == DatasetState::Edit || state_ == DatasetState::Insert))) {
        const Cell& c = cell(order_[static_cast<std::size_t>(row)], field);
        // Texts go straight from the arena, without an intermediate string.
        if (c.type == ValueType::Text) return QString::fromUtf8(arena_.data() + c.off, static_cast<qsizetype>(c.len));
    }
    return f.FormatValue(valueAt(row, field));
}

// Converts a value to the form a field of that type stores. It is used for writes and for search
// keys alike, so that both compare in the same form.
Value Dataset::coerce(const Value& v, const Field& f) const {
    if (v.isNull()) return v;
    switch (f.type_) {
        case FieldType::String:
        case FieldType::Memo: {
            std::string s = v.type() == ValueType::Text ? v.textValue() : plainText(v);
            // Empty text becomes Null, as in Oracle, where an empty string is NULL.
            if (s.empty()) return {};
            return Value(std::move(s));
        }
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::Word:
        case FieldType::LargeInt:
        case FieldType::Boolean:
            return Value(static_cast<long long>(v.toInt()));
        case FieldType::Float:
            // Exact decimals stay exact: a money value is not turned into a double.
            if (v.type() == ValueType::Integer || v.type() == ValueType::Float || v.type() == ValueType::Money)
                return v;
            // Decimal text is tried as Money first, so a typed "0,1" stays exact instead of
            // becoming the nearest double.
            if (v.type() == ValueType::Text) {
                if (auto m = korva::Money::parse(v.textValue())) return Value(*m);
            }
            return Value(v.toDouble());
        case FieldType::Currency:
        case FieldType::BCD:
            return Value(v.toMoney());
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::DateTime:
            return Value(v.toDateTime());
        case FieldType::Unknown:
        case FieldType::Blob:
            break;
    }
    if (v.type() == ValueType::Text && v.textValue().empty()) return {};
    return v;
}

// What a user's value becomes in a number field, refused with one message
// naming the field (never a raw conversion error) when the field cannot hold
// it: not a number, decimals in an integer field, more integer digits than the
// declared precision. Decimals beyond the declared scale round half away from
// zero, as the column will store them.
Value Dataset::checkedNumber(const Value& v, const Field& f) const {
    // Other field types have no digit limits here, so they only go through coerce.
    if (!isNumeric(f.type_) || v.isNull()) return coerce(v, f);
    const std::string label = f.DisplayLabel();
    auto refuse = [&](const std::string& why) {
        const std::string shown = v.type() == ValueType::Text ? v.textValue() : plainText(v);
        fail("Valor inválido para o campo \"" + label + "\": '" + shown + "' " + why);
    };
    if (v.type() == ValueType::Text && !v.textValue().empty() && !korva::Money::parse(v.textValue()) &&
        !textToNumber(v.textValue()))
        refuse("não é um número.");
    const bool integer = f.type_ != FieldType::Float && f.type_ != FieldType::BCD && f.type_ != FieldType::Currency;
    Value nv;
    try {
        // Decimals are refused before coerce runs, as toInt would take the value without a message
        // of ours. "12,50" differs from its truncation 12 and is refused; "12,00" equals it and
        // passes.
        if (integer) {
            std::optional<korva::Money> m;
            if (v.type() == ValueType::Text)
                m = korva::Money::parse(v.textValue());
            else if (v.type() == ValueType::Money)
                m = v.moneyValue();
            else if (v.type() == ValueType::Float && std::isfinite(v.floatValue()) &&
                     v.floatValue() != std::trunc(v.floatValue()))
                refuse("não é um número inteiro.");
            if (m && m->truncate(0) != *m) refuse("não é um número inteiro.");
        }
        nv = coerce(v, f);
        // Rounding comes before the digit check because it can add a digit: for NUMBER(4,2),
        // 99,996 becomes 100,00, whose three whole digits exceed the two allowed.
        if (f.scale_ >= 0 && f.scale_ < korva::Money::kDecimals && nv.type() == ValueType::Money)
            nv = Value(nv.moneyValue().roundHalfAway(f.scale_));
    } catch (const DatasetError&) {
        // Lets a refusal raised inside the block keep its own message.
        throw;
    } catch (const DbError&) {
        refuse("não é um número válido.");
    }
    if (f.precision_ > 0) {
        // The digits left of the comma: NUMBER(10,2) allows eight. A negative or unset scale
        // counts as zero.
        const int whole = f.precision_ - std::max(f.scale_, 0);
        bool fits = true;
        if (nv.type() == ValueType::Integer) {
            std::int64_t a = nv.intValue() < 0 ? -nv.intValue() : nv.intValue();
            int digits = 0;
            for (; a > 0; a /= 10) ++digits;
            // Zero counts as no digits, so it fits every field. For NUMBER(3), 999 has three
            // digits and passes, while 1000 has four and is refused.
            fits = digits <= whole;
        } else if (nv.type() == ValueType::Money) {
            std::int64_t a = nv.moneyValue().raw() / korva::Money::kScale;
            if (a < 0) a = -a;
            int digits = 0;
            for (; a > 0; a /= 10) ++digits;
            fits = digits <= whole;
        } else if (nv.type() == ValueType::Float) {
            fits = std::fabs(nv.floatValue()) < std::pow(10.0, whole);
        }
        if (!fits) refuse("excede o tamanho do campo (" + std::to_string(whole) + " dígitos inteiros).");
    }
    return nv;
}

// Takes a value from Field::SetValue. During calculation it goes straight to the target; in Edit
// or Insert it is checked, validated, put into buffer_, and only then announced.
void Dataset::writeField(Field& f, const Value& v) {
    if (f.index_ < 0) fail("Campo '" + f.name_ + "' desligado do dataset");
    checkActive();
    const std::size_t i = static_cast<std::size_t>(f.index_);
    if (state_ == DatasetState::CalcFields) {
        // A calculation handler may set calculated fields only. Its writes skip validation,
        // listeners and OnChange, and do not mark the record as modified.
        if (f.kind_ != FieldKind::Calculated) fail("Campo '" + f.name_ + "' não pode ser modificado");
        const Value nv = coerce(v, f);
        if (calcTarget_ < 0)
            buffer_[i] = nv;
        else
            store(cell(static_cast<std::size_t>(calcTarget_), f.index_), nv);
        return;
    }
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert)
        fail("Dataset não está em modo de edição ou inserção");
    if (f.readOnly_ || f.kind_ == FieldKind::Calculated) fail("Campo '" + f.name_ + "' não pode ser modificado");
    const Value nv = checkedNumber(v, f);
    if (f.OnValidate) {
        // Lets viewOther show the proposed value to the handler. The pointer refers to the local
        // nv, so it must be cleared on both ways out.
        validating_ = f.index_;
        validatingValue_ = &nv;
        try {
            f.OnValidate(f);
        } catch (...) {
            validating_ = -1;
            validatingValue_ = nullptr;
            throw;
        }
        validating_ = -1;
        validatingValue_ = nullptr;
    }
    // Reached only when validation did not throw, so a rejected value leaves the buffer and
    // modified_ as they were.
    buffer_[i] = nv;
    modified_ = true;
    // Calculated fields are brought up to date before anyone is told, so listeners and OnChange
    // see values that fit together.
    if (hasCalc()) calculate(-1);
    notify(DataEvent::Kind::RowChanged, cur_, f.index_);
    // Last, because the handler may write other fields, each of which runs through writeField in
    // full. A handler that sets its own field without a condition would call itself again and
    // again.
    if (f.OnChange) f.OnChange(f);
}

// Runs OnCalcFields for one stored slot, or for the edit buffer when slot is -1. Callers ask
// hasCalc() first, as the handler is called here without a test.
void Dataset::calculate(std::int64_t slot) {
    const DatasetState saved = state_;
    const std::int64_t savedTarget = calcTarget_;
    // Calculated values are cleared beforehand, so a field the handler leaves unset is Null rather
    // than a leftover of the previous run.
    for (int i = dataCount_; i < width_; ++i) {
        if (slot < 0)
            buffer_[static_cast<std::size_t>(i)] = {};
        else
            cell(static_cast<std::size_t>(slot), i) = Cell{};
    }
    // This state steers the handler's reads and writes to the target. It is put back also when the
    // handler throws; otherwise later reads would still go to that slot.
    state_ = DatasetState::CalcFields;
    calcTarget_ = slot;
    try {
        OnCalcFields(*this);
    } catch (...) {
        state_ = saved;
        calcTarget_ = savedTarget;
        throw;
    }
    state_ = saved;
    calcTarget_ = savedTarget;
}

// ---- navigation ----

int Dataset::RecNo() const { return Active() && cur_ >= 0 ? cur_ + 1 : 0; }

// The row of an unposted insert is already in order_ but is not a record yet, so it is not
// counted.
int Dataset::RecordCount() const {
    if (!Active()) return 0;
    return rowCount() - (state_ == DatasetState::Insert ? 1 : 0);
}

// Clamps the target to the existing rows and returns the signed distance really moved.
// BeforeScroll fires only for a real move; the end flags and AfterScroll are left to the callers.
int Dataset::moveTo(int row) {
    if (order_.empty()) {
        eof_ = bof_ = true;
        return 0;
    }
    row = std::clamp(row, 0, rowCount() - 1);
    const int moved = row - cur_;
    if (moved != 0) {
        fire(BeforeScroll);
        cur_ = row;
        notify(DataEvent::Kind::Scrolled, cur_);
    }
    return moved;
}

// AfterScroll fires here, and in Last, even when the row stays the same; MoveBy fires it only
// after a real move.
void Dataset::First() {
    checkActive();
    CheckBrowseMode();
    moveTo(0);
    bof_ = true;
    eof_ = order_.empty();
    fire(AfterScroll);
}

void Dataset::Last() {
    checkActive();
    CheckBrowseMode();
    moveTo(rowCount() - 1);
    eof_ = true;
    bof_ = order_.empty();
    fire(AfterScroll);
}

int Dataset::MoveBy(int distance) {
    checkActive();
    if (distance == 0) return 0;
    CheckBrowseMode();
    // Computed after CheckBrowseMode, because cancelling an insert there may change cur_.
    const int target = cur_ + distance;
    const int moved = moveTo(target);
    // The flag is set by trying to pass the last row, not by reaching it. With five rows, moving
    // from the fourth to the fifth leaves eof_ false; one more step has target 5 against a last
    // index of 4, moves nothing and sets it. A loop that runs until eof_ thus still handles the
    // last row.
    eof_ = distance > 0 && (order_.empty() || target > rowCount() - 1);
    bof_ = distance < 0 && (order_.empty() || target < 0);
    if (moved != 0) fire(AfterScroll);
    return moved;
}

void Dataset::Next() { MoveBy(1); }
void Dataset::Prior() { MoveBy(-1); }

void Dataset::SetRecNo(int recNo) {
    checkActive();
    CheckBrowseMode();
    if (order_.empty()) return;
    // Record numbers start at 1, and values out of range go to the nearest end.
    const int target = std::clamp(recNo, 1, rowCount()) - 1;
    if (target != cur_) MoveBy(target - cur_);
}

// A bookmark holds the slot, not the row number, so it still finds its record after other rows are
// inserted or deleted. It has no meaning once the rows have been cleared, since slots are then
// numbered anew.
Bookmark Dataset::GetBookmark() const {
    if (!Active() || cur_ < 0) return {};
    return {static_cast<std::int64_t>(curSlot())};
}

bool Dataset::BookmarkValid(const Bookmark& b) const {
    if (!Active() || b.slot < 0 || b.slot >= static_cast<std::int64_t>(slots_.size())) return false;
    // A deleted record keeps its slot but leaves order_, so the range test alone would not be
    // enough.
    return std::find(order_.begin(), order_.end(), static_cast<std::size_t>(b.slot)) != order_.end();
}

void Dataset::GotoBookmark(const Bookmark& b) {
    checkActive();
    CheckBrowseMode();
    const auto it =
        b.slot < 0 ? order_.end() : std::find(order_.begin(), order_.end(), static_cast<std::size_t>(b.slot));
    if (it == order_.end()) fail("Registro não encontrado");
    const int row = static_cast<int>(it - order_.begin());
    if (row != cur_) MoveBy(row - cur_);
    eof_ = bof_ = false;
}

// Turns "A; B" into the indexes of fields A and B. Blanks around names are trimmed and empty parts
// skipped, so "A;;B;" also gives two; an unknown name throws.
std::vector<int> Dataset::keyFieldsOf(std::string_view keyFields, std::size_t count) const {
    std::vector<int> out;
    std::size_t start = 0;
    while (start <= keyFields.size()) {
        std::size_t semi = keyFields.find(';', start);
        if (semi == std::string_view::npos) semi = keyFields.size();
        std::string_view name = keyFields.substr(start, semi - start);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        if (!name.empty()) out.push_back(FieldByName(name).index_);
        start = semi + 1;
    }
    if (out.size() != count) fail("Locate: o número de valores não corresponde aos campos-chave");
    return out;
}

int Dataset::findRow(const std::vector<int>& fields, const std::vector<Value>& values, LocateOptions o) const {
    std::vector<Value> keys;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const Field& f = *fields_[static_cast<std::size_t>(fields[k])];
        // Keys are converted once to the form of their field. An empty text key for a String field
        // thereby becomes Null and finds the first row where that field is Null.
        keys.push_back(coerce(values[k], f));
    }
    std::vector<QString> keyTexts(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k)
        if (keys[k].type() == ValueType::Text) keyTexts[k] = QString::fromStdString(keys[k].textValue());
    const Qt::CaseSensitivity cs = o.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int r = 0; r < rowCount(); ++r) {
        bool all = true;
        for (std::size_t k = 0; k < fields.size() && all; ++k) {
            const Value v = valueAt(r, fields[k]);
            const Value& key = keys[k];
            if (key.isNull() || v.isNull()) {
                // Null matches Null here, unlike the equals sign in SQL.
                all = key.isNull() && v.isNull();
            } else if (key.type() == ValueType::Text) {
                const QString text = QString::fromStdString(plainText(v));
                // The options apply to text keys only: with partialKey, "KOR" finds "KORVA". Other
                // types are compared for equality.
                all = o.partialKey ? text.startsWith(keyTexts[k], cs) : text.compare(keyTexts[k], cs) == 0;
            } else {
                all = v == key;
            }
        }
        if (all) return r;
    }
    return -1;
}

bool Dataset::Locate(std::string_view keyFields, const std::vector<Value>& values, LocateOptions options) {
    checkActive();
    // An edit in progress is posted or cancelled even when nothing is found afterwards; a failed
    // search leaves the current row where it is.
    CheckBrowseMode();
    const int row = findRow(keyFieldsOf(keyFields, values.size()), values, options);
    if (row < 0) return false;
    if (row != cur_) MoveBy(row - cur_);
    eof_ = bof_ = false;
    return true;
}

// Reads a field of the matching row without moving and without ending an edit. Null can mean that
// no row matched or that the field itself is Null.
Value Dataset::Lookup(std::string_view keyFields, const std::vector<Value>& values, std::string_view resultField) {
    checkActive();
    const int row = findRow(keyFieldsOf(keyFields, values.size()), values, {});
    return row < 0 ? Value() : valueAt(row, FieldByName(resultField).index_);
}

// ---- editing ----

void Dataset::insertRow(int row, std::size_t slot) {
    // Listeners hear of an insertion or removal both before and after order_ changes, with the
    // same row number each time.
    notify(DataEvent::Kind::AboutToInsertRow, row);
    order_.insert(order_.begin() + row, slot);
    notify(DataEvent::Kind::RowInserted, row);
}

void Dataset::removeRow(int row) {
    notify(DataEvent::Kind::AboutToRemoveRow, row);
    order_.erase(order_.begin() + row);
    notify(DataEvent::Kind::RowRemoved, row);
}

void Dataset::beginInsertAppend(bool append) {
    checkActive();
    CheckBrowseMode();
    fire(BeforeInsert);
    fire(BeforeScroll);
    const std::size_t slot = newSlot();
    slots_[slot].live = false;  // becomes a record only when posted
    // Insert puts the new row before the current one, Append after the last. Without a current row
    // both append.
    const int row = append || cur_ < 0 ? rowCount() : cur_;
    insertRow(row, slot);
    cur_ = row;
    buffer_.assign(static_cast<std::size_t>(width_), Value());
    setState(DatasetState::Insert);
    notify(DataEvent::Kind::Scrolled, cur_);
    try {
        if (hasCalc()) calculate(-1);
        fire(OnNewRecord);
    } catch (...) {
        // When the calculation or OnNewRecord throws, the new row is taken out again and the
        // dataset returns to Browse. The slot itself stays behind, unused and not live.
        setState(DatasetState::Browse);
        removeRow(cur_);
        cur_ = std::min(cur_, rowCount() - 1);
        notify(DataEvent::Kind::Scrolled, cur_);
        throw;
    }
    // Defaults set by OnNewRecord do not count as changes, so leaving a new row untouched makes
    // CheckBrowseMode cancel it instead of posting it.
    modified_ = false;
    eof_ = bof_ = false;
    notify(DataEvent::Kind::RowChanged, cur_);
    fire(AfterInsert);
    fire(AfterScroll);
}

void Dataset::Append() { beginInsertAppend(true); }
void Dataset::Insert() { beginInsertAppend(false); }

void Dataset::Edit() {
    checkActive();
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) return;
    // With no row to edit, an empty dataset starts a new record instead.
    if (order_.empty()) {
        Insert();
        return;
    }
    fire(BeforeEdit);
    buffer_.resize(static_cast<std::size_t>(width_));
    // The edit works on a copy. The cells keep the stored values until Post, which provides the
    // old values for binds and lets Cancel simply drop the buffer.
    for (int i = 0; i < width_; ++i) buffer_[static_cast<std::size_t>(i)] = load(cell(curSlot(), i));
    modified_ = false;
    setState(DatasetState::Edit);
    fire(AfterEdit);
}

// Ends an edit before anything that moves away from the row. If Post throws, the exception also
// stops the caller's move, and the edit remains open.
void Dataset::CheckBrowseMode() {
    checkActive();
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert) return;
    notify(DataEvent::Kind::UpdateRecord, cur_);  // a control's pending input counts as a change
    if (modified_)
        Post();
    else
        Cancel();
}

// A slot is listed once, at the place of its first change, and ApplyUpdates follows that order. A
// record modified and later deleted is therefore handled where it was first modified.
void Dataset::markPending(std::size_t slot) {
    if (slots_[slot].pending) return;
    slots_[slot].pending = true;
    pending_.push_back(slot);
}

// Runs the update statements for records, preparing each kind once.
class Dataset::Applier {
public:
    explicit Applier(Dataset& ds) : ds_(ds), conn_(ds.Database()) {}

    // values(field, old): the record's new or old value of a field.
    void run(UpdateStatus kind, const std::function<Value(int, bool)>& values) {
        // Each kind of statement is prepared when first needed and then reused, so applying many
        // inserts parses the text once.
        Prepared& p = kind == UpdateStatus::Inserted ? ins_ : kind == UpdateStatus::Modified ? mod_ : del_;
        if (!p.ready) prepare(p, kind);
        if (p.blank) return;
        for (std::size_t k = 0; k < p.binds.size(); ++k)
            if (p.binds[k].field >= 0) p.st.bind(static_cast<int>(k) + 1, values(p.binds[k].field, p.binds[k].old));
        const std::int64_t n = p.st.execute();
        // An ordinary statement must touch exactly one row. None, for instance because the :OLD_
        // values no longer match, raises ORA-01403, and several raise ORA-01422; the throw makes
        // atomically undo the work. Blocks are not held to a count.
        if (!p.st.isBlock() && n != 1) {
            const std::string what = std::string(p.name) + " statement of a cached update touched " +
                                     std::to_string(n) + " rows instead of one";
            throw DbError(n == 0 ? 1403 : 1422,
                          (n == 0 ? "no data found (" : "exact fetch returns more than one row (") + what + ")");
        }
    }

    // Runs fn so that it leaves nothing behind when it fails: inside a
    // savepoint of the open transaction, or in a transaction of its own.
    // Returns true when it committed a transaction of its own.
    template <class F>
    bool atomically(F&& fn) {
        if (!conn_.inTransaction()) {
            conn_.startTransaction();
            try {
                fn();
                conn_.commit();
            } catch (...) {
                conn_.rollback();
                throw;
            }
            return true;
        }
        auto& impl = conn_.impl();
        // The number comes from the same counter as the savepoints of guarded(), so the names do
        // not clash when the two nest.
        const std::string sp = "korva_apply" + std::to_string(++impl.savepointSeq);
        impl.exec(("SAVEPOINT " + sp).c_str());
        try {
            fn();
            impl.exec(("RELEASE " + sp).c_str());
        } catch (...) {
            // A block run by fn may have ended the transaction, and the savepoint with it; rolling
            // back to it would then raise a new error in place of the real one.
            if (conn_.inTransaction()) {
                impl.exec(("ROLLBACK TO " + sp).c_str());
                // ROLLBACK TO undoes the changes but keeps the savepoint, so it must be released
                // as well.
                impl.exec(("RELEASE " + sp).c_str());
            }
            throw;
        }
        // The caller's transaction is still open and may yet be rolled back, so ApplyUpdates must
        // not treat the changes as final.
        return false;
    }

private:
    // Where a bind marker takes its value from; field -1 means no field has that name, and run()
    // then leaves the marker unbound.
    struct Bind {
        int field = -1;
        bool old = false;
    };
    struct Prepared {
        bool ready = false;
        bool blank = false;
        const char* name = "";
        Statement st;
        std::vector<Bind> binds;
    };

    void prepare(Prepared& p, UpdateStatus kind) {
        const UpdateSQL& u = ds_.updateSql_;
        const SqlLines& lines = kind == UpdateStatus::Inserted   ? u.InsertSQL()
                                : kind == UpdateStatus::Modified ? u.ModifySQL()
                                                                 : u.DeleteSQL();
        p.name = kind == UpdateStatus::Inserted ? "insert" : kind == UpdateStatus::Modified ? "modify" : "delete";
        p.ready = true;
        const std::string text = lines.text();
        // Text that is empty or only white space is an error, so forgotten SQL does not pass
        // unnoticed. To do nothing for one kind of change, the text must hold a comment.
        if (lines.empty() || text.find_first_not_of(" \t\r\n") == std::string::npos)
            throw DatasetError(std::string("O dataset não tem instrução de ") +
                               (kind == UpdateStatus::Inserted   ? "inclusão"
                                : kind == UpdateStatus::Modified ? "alteração"
                                                                 : "exclusão") +
                               " para gravar as alterações");
        p.blank = isBlank(text);
        if (p.blank) return;
        p.st = conn_.prepare(text);
        for (const std::string& name : p.st.paramNames()) {
            Bind b;
            // ":OLD_PESO" takes the old value of field PESO. Only when there is no such field is
            // one really named OLD_PESO tried, with its new value.
            if (name.rfind("OLD_", 0) == 0)
                if (Field* f = ds_.FindField(std::string_view(name).substr(4))) b = {f->index_, true};
            if (b.field < 0)
                if (Field* f = ds_.FindField(name)) b = {f->index_, false};
            // Markers without a field are added too, because run() binds by position: entry k
            // belongs to marker k + 1.
            p.binds.push_back(b);
        }
    }

    Dataset& ds_;
    Connection& conn_;
    Prepared ins_, mod_, del_;
};

void Dataset::applyOne(Applier& a, std::size_t slot) {
    const Slot& s = slots_[slot];
    a.run(s.status, [&](int field, bool old) { return old ? oldValueOf(slot, field) : load(cell(slot, field)); });
}

// Checks the record, writes it to the database or the cache, and only then copies the buffer into
// the cells. If anything fails before that, the dataset stays in Edit or Insert with the typed
// values still in place.
void Dataset::Post() {
    checkActive();
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert) return;
    notify(DataEvent::Kind::UpdateRecord, cur_);
    fire(BeforePost);
    for (Field* f : fields_)
        if (f->required_ && f->kind_ == FieldKind::Data && buffer_[static_cast<std::size_t>(f->index_)].isNull())
            fail("Campo '" + f->DisplayLabel() + "' deve ter um valor");
    const std::size_t slot = curSlot();
    const bool inserting = state_ == DatasetState::Insert;
    if (!cached_) {
        Applier a(*this);
        const UpdateStatus kind = inserting ? UpdateStatus::Inserted : UpdateStatus::Modified;
        a.atomically([&] {
            a.run(kind, [&](int field, bool old) {
                // The cells are not overwritten yet, so they still give the old values for :OLD_
                // binds; a new record has none.
                if (old) return inserting ? Value() : load(cell(slot, field));
                return buffer_[static_cast<std::size_t>(field)];
            });
        });
    } else if (!inserting && slots_[slot].status == UpdateStatus::Unmodified) {
        // Keep the values as read for the :OLD_ binds of the modify statement.
        const std::size_t orig = newSlot();
        // Copying the cells is enough, since their texts stay in the arena. A further edit finds
        // the status Modified and skips this branch, so the kept copy remains the values as read.
        std::copy_n(&cell(slot, 0), width_, &cell(orig, 0));
        slots_[orig].live = false;
        slots_[slot].original = static_cast<std::int64_t>(orig);
        slots_[slot].status = UpdateStatus::Modified;
        markPending(slot);
    }
    if (inserting) {
        slots_[slot].live = true;
        if (cached_) {
            slots_[slot].status = UpdateStatus::Inserted;
            // The running number orders inserts and deletes, so that CancelUpdates can undo them
            // backwards.
            slots_[slot].seq = ++seq_;
            markPending(slot);
        }
    }
    for (int i = 0; i < width_; ++i) store(cell(slot, i), buffer_[static_cast<std::size_t>(i)]);
    buffer_.clear();
    modified_ = false;
    state_ = DatasetState::Browse;
    if (hasCalc()) calculate(static_cast<std::int64_t>(slot));
    notify(DataEvent::Kind::StateChanged, cur_);
    notify(DataEvent::Kind::RowChanged, cur_);
    fire(AfterPost);
}

void Dataset::Cancel() {
    checkActive();
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert) return;
    fire(BeforeCancel);
    // Remembered now because the state changes before the row is removed. Browse comes first so
    // that a listener reading the row does not look into the emptied buffer_.
    const bool inserting = state_ == DatasetState::Insert;
    buffer_.clear();
    modified_ = false;
    state_ = DatasetState::Browse;
    notify(DataEvent::Kind::StateChanged, cur_);
    if (inserting) {
        removeRow(cur_);
        // Cancelling a row appended to five records gives min(5, 4), the last record; with no
        // records left it gives -1.
        cur_ = std::min(cur_, rowCount() - 1);
        eof_ = bof_ = order_.empty();
        notify(DataEvent::Kind::Scrolled, cur_);
    } else {
        notify(DataEvent::Kind::RowChanged, cur_);
    }
    fire(AfterCancel);
}

// Deleting during an insert only cancels it, and changes typed in an edit are discarded with the
// record.
void Dataset::Delete() {
    checkActive();
    if (state_ == DatasetState::Insert) {
        Cancel();
        return;
    }
    if (order_.empty()) fail("Operação não permitida em um dataset vazio");
    fire(BeforeDelete);
    fire(BeforeScroll);
    const std::size_t slot = curSlot();
    Slot& s = slots_[slot];
    if (!cached_) {
        Applier a(*this);
        // Old and new values both come from the cells, so :X and :OLD_X bind the same stored value
        // and unposted typing has no influence.
        a.atomically([&] { a.run(UpdateStatus::Deleted, [&](int field, bool) { return load(cell(slot, field)); }); });
    } else if (s.status == UpdateStatus::Inserted) {
        // Never reached the database: the cache simply forgets it.
        s.pending = false;
        pending_.erase(std::find(pending_.begin(), pending_.end(), slot));
    } else {
        // A copy kept by an earlier cached edit stays in place, so the delete statement's :OLD_
        // binds still get the values as read. The row number is noted for CancelUpdates to put the
        // record back.
        s.status = UpdateStatus::Deleted;
        s.seq = ++seq_;
        s.deletedAt = cur_;
        markPending(slot);
    }
    s.live = false;
    buffer_.clear();
    modified_ = false;
    state_ = DatasetState::Browse;
    notify(DataEvent::Kind::StateChanged, cur_);
    removeRow(cur_);
    cur_ = std::min(cur_, rowCount() - 1);
    eof_ = order_.empty() || cur_ == rowCount() - 1;
    bof_ = order_.empty();
    notify(DataEvent::Kind::Scrolled, cur_);
    fire(AfterDelete);
    fire(AfterScroll);
}

UpdateStatus Dataset::RecordStatus() const {
    if (!Active() || cur_ < 0) return UpdateStatus::Unmodified;
    if (state_ == DatasetState::Insert) return UpdateStatus::Inserted;
    return slots_[curSlot()].status;
}

// ---- cached updates ----

void Dataset::SetCachedUpdates(bool on) {
    if (on == cached_) return;
    // Switching with changes pending would mix directly written records with cached ones, so they
    // must be applied or cancelled first.
    if (Active() && UpdatesPending()) fail("Há alterações pendentes no cache do dataset");
    cached_ = on;
}

// Writes the pending records in the order they were first changed, all or none. In a transaction
// opened by the caller they stay pending, so that they can be applied again after a rollback; the
// caller calls CommitUpdates once its commit has succeeded.
void Dataset::ApplyUpdates() {
    checkActive();
    CheckBrowseMode();
    if (pending_.empty()) return;
    Applier a(*this);
    const bool ownTransaction = a.atomically([&] {
        for (std::size_t slot : pending_) applyOne(a, slot);
    });
    if (ownTransaction) CommitUpdates();
}

// Touches no database: it makes the cached values the new base and forgets what is needed to undo
// them. Deleted slots keep their status, as they are no longer in order_.
void Dataset::CommitUpdates() {
    for (std::size_t slot : pending_) {
        Slot& s = slots_[slot];
        s.pending = false;
        s.original = -1;
        s.deletedAt = -1;
        if (s.status != UpdateStatus::Deleted) s.status = UpdateStatus::Unmodified;
    }
    pending_.clear();
}

void Dataset::CancelUpdates() {
    if (!Active()) return;
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) Cancel();
    if (pending_.empty()) return;
    notify(DataEvent::Kind::AboutToReset);
    // Inserts and deletes are undone newest first so every row returns to its place.
    std::vector<std::size_t> moves;
    for (std::size_t slot : pending_) {
        Slot& s = slots_[slot];
        // Values are put back for every changed record, also for one that was modified first and
        // deleted afterwards.
        if (s.original >= 0) std::copy_n(&cell(static_cast<std::size_t>(s.original), 0), width_, &cell(slot, 0));
        if (s.status != UpdateStatus::Modified) moves.push_back(slot);
    }
    // With rows A, B, C, deleting A and then B notes row 0 for both. Undone newest first, B
    // returns to row 0 and then A before it, which restores A, B, C; the other way round would
    // give B, A, C.
    std::sort(moves.begin(), moves.end(), [&](std::size_t a, std::size_t b) { return slots_[a].seq > slots_[b].seq; });
    for (std::size_t slot : moves) {
        Slot& s = slots_[slot];
        if (s.status == UpdateStatus::Inserted) {
            order_.erase(std::find(order_.begin(), order_.end(), slot));
            s.live = false;
        } else {
            const int at = std::clamp(s.deletedAt, 0, rowCount());
            order_.insert(order_.begin() + at, slot);
            s.live = true;
        }
    }
    // A separate pass, because the loops above still need each slot's status and row number.
    for (std::size_t slot : pending_) {
        Slot& s = slots_[slot];
        s.status = UpdateStatus::Unmodified;
        s.pending = false;
        s.original = -1;
        s.deletedAt = -1;
        if (hasCalc() && s.live) calculate(static_cast<std::int64_t>(slot));
    }
    pending_.clear();
    cur_ = order_.empty() ? -1 : std::clamp(cur_, 0, rowCount() - 1);
    eof_ = bof_ = order_.empty();
    notify(DataEvent::Kind::Reset);
    notify(DataEvent::Kind::Scrolled, cur_);
}

// ---- notifications ----

void Dataset::DisableControls() { ++disabled_; }

void Dataset::EnableControls() {
    if (disabled_ == 0) return;
    // Calls nest, and only the last one reports. Whatever was missed meanwhile is replaced by one
    // full reset; when nothing was missed, listeners hear nothing.
    if (--disabled_ > 0 || !missed_) return;
    missed_ = false;
    notify(DataEvent::Kind::AboutToReset);
    notify(DataEvent::Kind::Reset);
    notify(DataEvent::Kind::Scrolled, cur_);
}

// Numbers only rise, so the number of a removed listener does not come to mean another one.
int Dataset::addListener(Listener l) {
    listeners_.emplace(nextListener_, std::move(l));
    return nextListener_++;
}

void Dataset::removeListener(int id) { listeners_.erase(id); }

void Dataset::notify(DataEvent::Kind kind, int row, int field) {
    if (disabled_ > 0) {
        if (kind != DataEvent::Kind::UpdateRecord) missed_ = true;  // nothing to show again for it
        return;
    }
    if (listeners_.empty()) return;
    const DataEvent e{kind, row, field};
    // A listener may add or remove listeners while it runs, so the round works from a copy of the
    // numbers and looks each up again. One removed meanwhile is skipped, and one added hears from
    // the next event on.
    std::vector<int> ids;
    ids.reserve(listeners_.size());
    for (const auto& [id, l] : listeners_) ids.push_back(id);
    for (int id : ids) {
        auto it = listeners_.find(id);
        if (it != listeners_.end()) it->second(e);
    }
}

}  // namespace korva::db
