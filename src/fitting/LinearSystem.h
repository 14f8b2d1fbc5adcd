// The damped system of the Levenberg-Marquardt step, W x = b, solved by
// Gaussian elimination with complete pivoting on the leading n x n block of
// a matrix stored row by row, `stride` entries a row.
#pragma once

namespace orvex {

// Returns 1 and writes x[0..n-1] when W is regular, 0 when a pivot's
// magnitude plus 1.0 is 1.0 in double precision (zero included: an absolute
// test, so a matrix whose entries are all below about 1e-16 counts as
// singular); x is then not written.  W and b are destroyed either way.
//
// For k = 0 .. n-2: the entry of largest magnitude in rows k.. and columns
// k.. (searched row by row, a later one replacing the best only when
// strictly larger) becomes the pivot by a column and a row exchange; row k
// is divided by it (the pivot keeps its value) and eliminated from the rows
// below.  Back substitution, then the column exchanges are undone on x.
int SolveLinearSystem(double* w, int stride, double* b, int n, double* x);

// W x = b for a symmetric positive definite W (n x n, row by row) by its
// Cholesky factor, in place of W's lower triangle; for the engine's damped
// system in units where its diagonal is 1 + lambda.  Returns 0, x not
// written, where a pivot falls to 1e-13 or below (the matrix, so scaled,
// is singular to working precision or not positive definite).
int SolveCholesky(double* w, int n, const double* b, double* x);

// The inverse of the symmetric n x n matrix a (row by row) from its scaled
// form R = D^-1 a D^-1, D = sqrt(diag a): ones on the diagonal, so that the
// solver's absolute pivot test does not depend on the units.  R^-1 is
// solved column by column; inverse (n x n, row by row) = D^-1 R^-1 D^-1.
// False, inverse not written, when a diagonal entry is not a positive
// number or R is singular.  inverse may be a itself.
bool InvertScaled(const double* a, int n, double* inverse);

}  // namespace orvex
