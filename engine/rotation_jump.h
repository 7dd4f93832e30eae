#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "engine/cycle_jump.h"  // JumpComplex

// Round a fixed point alpha of a Julia set whose multiplier lambda = 2 alpha
// lies on the unit circle, or within the rounding of c of it (a Siegel
// disc), the pixels that fall into the disc turn round alpha for ever,
// neither escaping nor settling: every iteration up to IterMax a single step.
// The disc's linearising series z - alpha = psi(w), psi(lambda w) =
// lambda psi(w) + psi(w)^2, turns the turning into w := lambda w: a pixel
// within the disc where the series holds jumps to the end of its
// iterations at once, w = psi^-1(z - alpha) by Newton's method, then
// z := alpha + psi(lambda^n w). Beside the reference's orbit or not: z is
// the pixel's own.
template <typename T>
struct RotationJump {
    T alphaRe = 0, alphaIm = 0;
    // |z - alpha|^2 below which a jump is tried; none: -1.
    double tryNorm = -1;
    // The series holds for |w| < scale; its coefficients are those of
    // u = w / scale: z - alpha = scale P(u), P(u) = u + B_2 u^2 + ...
    T scale = 1;
    std::vector<JumpComplex<T>> series;
    // For |u| up to i / Radii (i = 1 .. Radii), the terms that hold P to
    // far below T's rounding there: small turns need few.
    static constexpr int Radii = 64;
    std::vector<int> termsWithin;
    // lambda^(4 2^i): a pass's turn, squared i times.
    std::vector<JumpComplex<T>> passPowers;
    double logPassModulus = 0;  // ln |lambda^4|
    // How much a jump may grow an error of z against |lambda^n| (|P'|'s
    // largest over its smallest within the disc, with a margin); the
    // absolute error of its landing; and that of every iteration it stands
    // for, which models z^2 + c with c as rounded to long double.
    double growth = 1;
    double landingError = 0;
    double errorPerIteration = 0;

    bool MayServe(T zr, T zi) const
    {
        if (!(tryNorm > 0))
            return false;
        const T re = zr - alphaRe;
        const T im = zi - alphaIm;
        return re * re + im * im < tryNorm;
    }

    // The jump of at most `most` passes from z (zr, zi): the passes it takes,
    // none where Newton's method does not settle within the disc, and the z
    // it lands on; `errorGrowth`: growth |lambda^n|.
    int64_t Jump(T zr, T zi, int64_t most, JumpComplex<T>& landing, T& errorGrowth) const
    {
        const JumpComplex<T> target{(zr - alphaRe) / scale, (zi - alphaIm) / scale};
        JumpComplex<T> u = target;
        bool settled = false;
        for (int round = 0; round < 16 && !settled; ++round) {
            JumpComplex<T> value, slope;
            Evaluate(u, TermsAt(u), value, slope);
            const JumpComplex<T> correction = Quotient(value - target, slope);
            u = u - correction;
            // Newton's error squares each round: a correction of 2^-8 of
            // the square root of T's unit leaves one far below that unit.
            settled = Size(correction) <= T(std::is_same_v<T, double> ? 0x1p-34 : 0x1p-40) * Size(u);
        }
        const T size = std::hypot(u.re, u.im);
        if (!settled || !(size < T(1)))
            return 0;
        int64_t passes = most;
        if (logPassModulus > 0) {
            // Passes until |u| would reach 1; without end at alpha itself.
            const double reach = -std::log(static_cast<double>(size)) / logPassModulus;
            if (reach < static_cast<double>(most))
                passes = static_cast<int64_t>(reach);
        }
        if (passes < 1)
            return 0;
        JumpComplex<T> power{T(1), T(0)};
        for (size_t i = 0, rest = static_cast<size_t>(passes); rest != 0 && i < passPowers.size(); ++i, rest >>= 1) {
            if ((rest & 1) != 0)
                power = power * passPowers[i];
        }
        const JumpComplex<T> turned = power * u;
        const JumpComplex<T> value = Value(turned, TermsAt(turned));
        landing = {alphaRe + scale * value.re, alphaIm + scale * value.im};
        errorGrowth = T(growth) * std::hypot(power.re, power.im);
        return passes;
    }

    // The terms that hold P at u, all of them from |u| = 1 on.
    int TermsAt(const JumpComplex<T>& u) const
    {
        const T size = std::hypot(u.re, u.im);
        return size < T(1) ? termsWithin[static_cast<size_t>(size * Radii)] : static_cast<int>(series.size());
    }

    // P(u) and P'(u) from its first `terms` terms.
    void Evaluate(const JumpComplex<T>& u, int terms, JumpComplex<T>& value, JumpComplex<T>& slope) const
    {
        JumpComplex<T> sum = series[static_cast<size_t>(terms - 1)];
        JumpComplex<T> sumSlope{T(0), T(0)};
        for (size_t k = static_cast<size_t>(terms - 1); k-- > 0;) {
            sumSlope = sumSlope * u + sum;
            sum = sum * u + series[k];
        }
        value = u * sum;
        slope = sum + u * sumSlope;
    }

private:
    // P(u) alone.
    JumpComplex<T> Value(const JumpComplex<T>& u, int terms) const
    {
        JumpComplex<T> sum = series[static_cast<size_t>(terms - 1)];
        for (size_t k = static_cast<size_t>(terms - 1); k-- > 0;)
            sum = sum * u + series[k];
        return u * sum;
    }

    static T Size(const JumpComplex<T>& x) { return std::fabs(x.re) + std::fabs(x.im); }

    static JumpComplex<T> Quotient(const JumpComplex<T>& x, const JumpComplex<T>& y)
    {
        const T norm = y.re * y.re + y.im * y.im;
        return {(x.re * y.re + x.im * y.im) / norm, (x.im * y.re - x.re * y.im) / norm};
    }
};

// The jump for the Julia set of c where one of its fixed points has a
// multiplier within 2^-16 of the unit circle and its series reaches far
// enough to serve; none (tryNorm -1) for every other c.
template <typename T>
RotationJump<T> RotationJumpOf(long double cre, long double cim);

extern template RotationJump<double> RotationJumpOf(long double, long double);
extern template RotationJump<long double> RotationJumpOf(long double, long double);
