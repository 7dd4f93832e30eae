#include "engine/rotation_jump.h"

#include <algorithm>
#include <complex>

namespace {

using Complex = std::complex<long double>;

// Terms of the series; the last 64 of them bound its tail, each below
// 2^-64 of the value at the disc's edge.
constexpr int Terms = 1536;
constexpr int TailTerms = 64;
constexpr double TailShare = 0x1p-64;
// Multipliers this near the circle turn pixels for tens of thousands of
// iterations; further in, the pixels settle on alpha or leave it.
constexpr double LargestExcess = 0x1p-16;
// A disc much smaller than that leaves too few pixels to jump.
constexpr double SmallestScale = 1e-3;
// Points on the disc's edge where the series' size and slope are sampled.
constexpr int Samples = 256;
// Every z a jump passes over keeps |z| below this: each variant's pass test
// stays below 4 (|z|^2 + |z|^3 at the most).
constexpr double LargestValue = 1.2;

// alpha with alpha^2 - alpha + c = 0 from (1 -+ sqrt(1 - 4c)) / 2, by
// Newton's method.
Complex FixedPoint(Complex c, long double sign)
{
    Complex alpha = (1.0L + sign * std::sqrt(1.0L - 4.0L * c)) / 2.0L;
    for (int round = 0; round < 3; ++round)
        alpha -= (alpha * alpha - alpha + c) / (2.0L * alpha - 1.0L);
    return alpha;
}

// psi's coefficients b_1 = 1, b_2, ...: psi(lambda w) = lambda psi(w) +
// psi(w)^2 term by term, b_k (lambda^k - lambda) = sum b_i b_(k-i). Empty
// where a term is not finite (lambda a root of unity). The sums in plain
// products: std::complex's guard every product against infinities.
std::vector<Complex> PsiOf(Complex lambda)
{
    using Plain = JumpComplex<long double>;
    std::vector<Plain> b(Terms + 1);
    b[1] = {1, 0};
    const Plain multiplier{lambda.real(), lambda.imag()};
    Plain power = multiplier;
    for (int k = 2; k <= Terms; ++k) {
        power = power * multiplier;
        Plain sum{0, 0};
        for (int i = 1; 2 * i < k; ++i)
            sum = sum + b[i] * b[k - i];
        sum = sum + sum;
        if (k % 2 == 0)
            sum = sum + b[k / 2] * b[k / 2];
        const Complex term = Complex(sum.re, sum.im) / Complex(power.re - multiplier.re, power.im - multiplier.im);
        b[k] = {term.real(), term.imag()};
        if (!std::isfinite(term.real()) || !std::isfinite(term.imag()))
            return {};
    }
    std::vector<Complex> result;
    for (const Plain& term : b)
        result.emplace_back(term.re, term.im);
    return result;
}

template <typename T>
JumpComplex<T> Rounded(Complex x)
{
    return {static_cast<T>(x.real()), static_cast<T>(x.imag())};
}

}  // namespace

template <typename T>
RotationJump<T> RotationJumpOf(long double cre, long double cim)
{
    RotationJump<T> jump;
    const Complex c(cre, cim);
    Complex alpha = FixedPoint(c, -1);
    const Complex beta = FixedPoint(c, 1);
    if (std::fabs(std::abs(2.0L * beta) - 1) < std::fabs(std::abs(2.0L * alpha) - 1))
        alpha = beta;
    const Complex lambda = 2.0L * alpha;
    if (!(std::fabs(std::abs(lambda) - 1) < LargestExcess))
        return jump;
    const std::vector<Complex> b = PsiOf(lambda);
    if (b.empty())
        return jump;
    long double scale = 1;
    for (int k = Terms - TailTerms; k <= Terms; ++k)
        scale = std::min(scale, std::pow(static_cast<long double>(TailShare) / std::abs(b[k]), 1.0L / (k - 1)));
    if (!(scale > SmallestScale))
        return jump;
    // The coefficients of u = w / scale, and their sizes.
    std::vector<Complex> scaled(Terms);
    std::vector<long double> sizes(Terms);
    long double factor = 1, absoluteSum = 0;
    RotationJump<double> probe;
    for (int k = 1; k <= Terms; ++k, factor *= scale) {
        scaled[k - 1] = b[k] * factor;
        sizes[k - 1] = std::abs(scaled[k - 1]);
        absoluteSum += sizes[k - 1];
        probe.series.push_back(Rounded<double>(scaled[k - 1]));
    }
    // On the edge |u| = 1: the smallest |P| bounds the disc of z - alpha
    // whose every point has its w within (P is one to one there), and
    // |P'|'s extremes there bound it within.
    double nearest = std::numeric_limits<double>::max(), farthest = 0;
    double steepest = 0, flattest = std::numeric_limits<double>::max();
    for (int i = 0; i < Samples; ++i) {
        const std::complex<double> u = std::polar(1.0, 2 * std::acos(-1.0) * i / Samples);
        JumpComplex<double> value, slope;
        probe.Evaluate({u.real(), u.imag()}, Terms, value, slope);
        const double size = std::hypot(value.re, value.im) * static_cast<double>(scale);
        const double slopeSize = std::hypot(slope.re, slope.im);
        nearest = std::min(nearest, size);
        farthest = std::max(farthest, size);
        steepest = std::max(steepest, slopeSize);
        flattest = std::min(flattest, slopeSize);
    }
    if (!(std::abs(alpha) + farthest < LargestValue) || !(flattest > 0))
        return jump;

    const double unit = std::numeric_limits<T>::epsilon();
    jump.alphaRe = static_cast<T>(alpha.real());
    jump.alphaIm = static_cast<T>(alpha.imag());
    // Between the samples the edge may come a little nearer.
    jump.tryNorm = 0.99 * nearest * nearest;
    jump.scale = static_cast<T>(scale);
    for (const Complex& term : scaled)
        jump.series.push_back(Rounded<T>(term));
    // Within |u| <= r the terms from k on add at most the sum of |B_i| r^i
    // (i >= k): each bucket keeps the terms until that falls below 2^-8 of
    // a unit of the smallest value there, r |P'|'s least.
    jump.termsWithin.resize(RotationJump<T>::Radii);
    for (int i = 0; i < RotationJump<T>::Radii; ++i) {
        const long double r = static_cast<long double>(i + 1) / RotationJump<T>::Radii;
        const long double allowed = std::ldexp(unit, -8) * r * flattest;
        long double tail = 0, power = std::pow(r, static_cast<long double>(Terms));
        int terms = Terms;
        for (; terms > 1; --terms, power /= r) {
            tail += sizes[terms - 1] * power;
            if (tail > allowed)
                break;
        }
        jump.termsWithin[i] = terms;
    }
    Complex power = lambda * lambda * lambda * lambda;
    jump.logPassModulus = static_cast<double>(std::log(std::abs(power)));
    // Passes beyond 2^40 lie beyond any count.
    for (int i = 0; i < 40; ++i, power *= power)
        jump.passPowers.push_back(Rounded<T>(power));
    jump.growth = 2 * steepest / flattest;
    // A sum of the series rounds to about 4 Terms units of its terms' sizes:
    // Newton's last one, grown by the jump, and the landing's; alpha to a
    // few units of its own.
    const long double evaluation = (4 * Terms + 32) * unit * absoluteSum * scale;
    jump.landingError = static_cast<double>((1 + jump.growth) * evaluation + 4 * unit * std::abs(alpha));
    jump.errorPerIteration = static_cast<double>(jump.growth * std::ldexp(std::fabs(cre) + std::fabs(cim), -63));
    return jump;
}

template RotationJump<double> RotationJumpOf(long double, long double);
template RotationJump<long double> RotationJumpOf(long double, long double);
