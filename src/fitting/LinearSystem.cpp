/*
 * Solves small dense systems stored row by row, by elimination with complete pivoting or by a
 * Cholesky factor, and inverts a symmetric matrix by running the elimination once per unit vector.
 * The solvers work in place, so a caller that needs its matrix again must pass a copy. Failure is
 * reported by the return value, before any result is written.
 */
#include "fitting/LinearSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace orvex {

namespace {
// Absolute, not relative to the matrix: 1e-17 is lost when added to 1.0 and counts as zero, 1e-15
// does not.
bool Negligible(double v) { return std::fabs(v) + 1.0 == 1.0; }
}  // namespace

bool InvertScaled(const double* a, int n, double* inverse) {
    if (n <= 0) return false;
    const std::size_t size = static_cast<std::size_t>(n);
    std::vector<double> d(size), work(size * size), b(size), c(size), result(size * size);
    for (std::size_t r = 0; r < size; ++r) {
        const double diagonal = a[r * size + r];
        // Written as a negation so that NaN is refused as well.
        if (!(diagonal > 0) || !std::isfinite(diagonal)) return false;
        d[r] = std::sqrt(diagonal);
    }
    for (std::size_t col = 0; col < size; ++col) {
        // Scaled afresh for every column, because the solver destroys both work and b.
        for (std::size_t r = 0; r < size; ++r)
            for (std::size_t m = 0; m < size; ++m) work[r * size + m] = a[r * size + m] / (d[r] * d[m]);
        std::fill(b.begin(), b.end(), 0.0);
        b[col] = 1.0;
        if (SolveLinearSystem(work.data(), n, b.data(), n, c.data()) == 0) return false;
        for (std::size_t r = 0; r < size; ++r) result[r * size + col] = c[r] / (d[r] * d[col]);
    }
    // Copied only now: a is read again for each column, and inverse may be the same array.
    std::copy(result.begin(), result.end(), inverse);
    return true;
}

int SolveLinearSystem(double* w, int stride, double* b, int n, double* x) {
    if (n <= 0) return 0;
    auto W = [w, stride](int r, int c) -> double& { return w[static_cast<long>(r) * stride + c]; };
    std::vector<int> perm(static_cast<std::size_t>(n));
    // The pivot: the first entry of largest magnitude, row by row, of the
    // rows and columns from k on.  From the second step on it is found
    // while the step before updates just those entries.
    int row = 0, col = 0;
    double best = -1.0;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            if (std::fabs(W(r, c)) > best) {
                best = std::fabs(W(r, c));
                row = r;
                col = c;
            }
    for (int k = 0; k < n - 1; ++k) {
        perm[static_cast<std::size_t>(k)] = col;
        if (Negligible(best)) return 0;
        // Whole columns are exchanged, finished rows included, since back substitution still reads
        // those rows; this renumbers the unknowns, which perm records.
        if (col != k)
            for (int r = 0; r < n; ++r) std::swap(W(r, k), W(r, col));
        if (row != k) {
            for (int c = k; c < n; ++c) std::swap(W(k, c), W(row, c));
            std::swap(b[k], b[row]);
        }
        const double pivot = W(k, k);
        for (int c = k + 1; c < n; ++c) W(k, c) /= pivot;
        b[k] /= pivot;
        best = -1.0;
        row = col = k + 1;
        for (int r = k + 1; r < n; ++r) {
            // The entries below the pivot are not set to zero, as no later step reads them.
            const double f = W(r, k);
            for (int c = k + 1; c < n; ++c) {
                W(r, c) -= f * W(k, c);
                if (std::fabs(W(r, c)) > best) {
                    best = std::fabs(W(r, c));
                    row = r;
                    col = c;
                }
            }
            b[r] -= f * b[k];
        }
    }
    // The loop stops before the last pivot, so it is tested here; n = 1 comes straight to this
    // line.
    if (Negligible(W(n - 1, n - 1))) return 0;
    x[n - 1] = b[n - 1] / W(n - 1, n - 1);
    for (int j = n - 2; j >= 0; --j) {
        double sum = b[j];
        for (int m = j + 1; m < n; ++m) sum -= W(j, m) * x[m];
        x[j] = sum;
    }
    perm[static_cast<std::size_t>(n - 1)] = n - 1;
    // Undone last exchange first: with perm = {2, 2, 2}, x[1] and x[2] are swapped, then x[0] and
    // x[2].
    for (int i = n - 1; i >= 0; --i)
        if (perm[static_cast<std::size_t>(i)] != i) std::swap(x[i], x[perm[static_cast<std::size_t>(i)]]);
    return 1;
}

// Reads only the lower triangle of w. For rows (4, 2), (2, 5) and b = (8, 12) the factor is 2, 1,
// 2, then y = (4, 4) and x = (1, 2).
int SolveCholesky(double* w, int n, const double* b, double* x) {
    const auto at = [w, n](int r, int c) -> double& { return w[r * n + c]; };
    for (int j = 0; j < n; ++j) {
        double d = at(j, j);
        for (int k = 0; k < j; ++k) d -= at(j, k) * at(j, k);
        if (!(d > 1e-13)) return 0;
        const double l = std::sqrt(d);
        at(j, j) = l;
        for (int i = j + 1; i < n; ++i) {
            double v = at(i, j);
            for (int k = 0; k < j; ++k) v -= at(i, k) * at(j, k);
            at(i, j) = v / l;
        }
    }
    std::vector<double> y(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        double v = b[i];
        for (int k = 0; k < i; ++k) v -= at(i, k) * y[static_cast<std::size_t>(k)];
        y[static_cast<std::size_t>(i)] = v / at(i, i);
    }
    // The transposed factor is read from the lower triangle as at(k, i), from the last unknown up.
    for (int i = n - 1; i >= 0; --i) {
        double v = y[static_cast<std::size_t>(i)];
        for (int k = i + 1; k < n; ++k) v -= at(k, i) * x[k];
        x[i] = v / at(i, i);
    }
    return 1;
}

}  // namespace orvex
