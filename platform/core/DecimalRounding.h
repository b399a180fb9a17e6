#pragma once
// Decimal rounding of binary doubles. A computed double such as 1.015 is
// really 1.01499999...; both rules decide on the value's decimal text to 15
// significant digits (all a double holds reliably), so a tie written as a tie
// rounds as one.
//   roundHalfEven - amounts computed in windows (the desktop's banker's rounding)
//   roundHalfAway - what the database computes (Oracle's ROUND)
namespace korva {

double roundHalfEven(double value, int places);
double roundHalfAway(double value, int places);

}  // namespace korva
