// Tokenizer and translator on arbitrary text: they may refuse it with a
// DbError, never crash or loop.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "db/Error.h"
#include "db/SqlTokenizer.h"
#include "db/SqlTranslator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static korva::db::Catalog catalog;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t total = 0;
    for (const auto& t : korva::db::sql::tokenize(text)) total += t.text.size();
    if (total != size) __builtin_trap();  // tokens must cover the text exactly
    try {
        korva::db::translate(text, catalog);
    } catch (const korva::db::DbError&) {
    }
    return 0;
}
