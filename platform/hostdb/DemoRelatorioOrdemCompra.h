#pragma once
// Demo rows of the printed order and its e-mail: the company's e-mail
// settings (no remembered password), the ranchers' addresses, the acceptance
// terms and an advance on the first pending order.
namespace korva::db {
class Connection;
}

namespace korva::hostdb {

void fillOrderPrintDemo(db::Connection& owner);

}  // namespace korva::hostdb
