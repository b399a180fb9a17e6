#pragma once
// What every bank-slip test binary shares: readable Qt values in failure
// messages and the check of an EbsErro's exact message.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <ostream>

#include "bankslips/bsCobranca.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']';
}

namespace korva::bankslips::teste {

// Expects the call to raise EbsErro with exactly this message.
template <class F>
void esperaErro(F&& f, const QString& mensagem) {
    try {
        f();
        ADD_FAILURE() << "no error; expected: " << mensagem.toStdString();
    } catch (const EbsErro& e) {
        EXPECT_EQ(e.mensagem(), mensagem);
    }
}

}  // namespace korva::bankslips::teste
