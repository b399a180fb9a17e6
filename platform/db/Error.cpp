/*
 * Builds the exception's what() once, in the constructor, by joining a zero-padded five-digit ORA
 * code to the message.
 */
#include "db/Error.h"

#include <cstdio>

namespace korva::db {

std::string DbError::format(int code, const std::string& text) {
    char head[32];
    std::snprintf(head, sizeof head, "ORA-%05d: ", code);
    return head + text;
}

DbError::DbError(int code, std::string text)
    : std::runtime_error(format(code, text)), code_(code), text_(std::move(text)) {}

}  // namespace korva::db
