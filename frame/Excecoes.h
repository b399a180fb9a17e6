#pragma once
// The module's two non-database exception types. Database errors are
// korva::db::DbError. All three are caught only at the guarded entry points
// (Guarda.h): an Abort ends the operation without a word, everything else
// reaches the error dialog.
#include <QString>
#include <exception>
#include <stdexcept>

namespace korva {

// "Stop here, silently": thrown after a window has shown its own message.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

namespace frame {

// A refusal raised by the module's own code ("Tipo de dado inválido!");
// the message is UTF-8 in what().
class Erro : public std::runtime_error {
public:
    explicit Erro(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
    explicit Erro(const char* mensagemUtf8) : std::runtime_error(mensagemUtf8) {}
    QString mensagem() const { return QString::fromUtf8(what()); }
};

}  // namespace frame
}  // namespace korva
