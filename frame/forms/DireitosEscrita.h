#pragma once
// The connected user's write rights, as the register and editor bases read
// them from the database (korva.pkg_korva.get_NO_INSERT/UPDATE/DELETE).
namespace korva::frame {

struct DireitosEscrita {
    bool NO_Insert = false;  // true: the right is withdrawn
    bool NO_Update = false;
    bool NO_Delete = false;
};

// Runs the rights query on "Data_Base". Only a value of 1 withdraws a right
// (0, 2, Null keep it). Database errors reach the caller.
DireitosEscrita LeDireitosEscrita();

}  // namespace korva::frame
