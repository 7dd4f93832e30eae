#include "engine/rotation_jump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "engine/big_float.h"

namespace {

// The golden mean's Siegel disc, its centre's multiplier 1.5e-7 off the
// circle as c is rounded to six digits.
constexpr long double SiegelRe = -0.390541L;
constexpr long double SiegelIm = -0.586788L;

// z^2 + c iterated `iterations` times at 256 bits from z.
std::complex<double> Iterated(std::complex<double> z, int64_t iterations)
{
    BigFloat re(256), im(256), square(256), cross(256), cr(256), ci(256);
    mpf_set_str(cr, "-0.390541", 10);
    mpf_set_str(ci, "-0.586788", 10);
    mpf_set_d(re, z.real());
    mpf_set_d(im, z.imag());
    for (int64_t n = 0; n < iterations; ++n) {
        mpf_mul(cross, re, im);
        mpf_mul(square, re, re);
        mpf_mul(re, im, im);
        mpf_sub(re, square, re);
        mpf_add(re, re, cr);
        mpf_mul_2exp(cross, cross, 1);
        mpf_add(im, cross, ci);
    }
    return {mpf_get_d(re), mpf_get_d(im)};
}

template <typename T>
void ExpectJumpsAsIterated(double tolerance)
{
    const RotationJump<T> jump = RotationJumpOf<T>(SiegelRe, SiegelIm);
    ASSERT_GT(jump.tryNorm, 0.2 * 0.2);
    const std::complex<long double> alpha(jump.alphaRe, jump.alphaIm);
    // Near the centre, halfway and near the edge of the disc where jumps are
    // tried, for up to 10000 iterations.
    for (const double radius : {0.02, 0.12, 0.95 * std::sqrt(jump.tryNorm)}) {
        for (const int64_t most : {int64_t{1}, int64_t{2500}}) {
            const std::complex<long double> start = alpha + std::polar<long double>(radius, 2.0L);
            const std::complex<double> rounded(static_cast<double>(start.real()), static_cast<double>(start.imag()));
            const std::string what = "radius " + std::to_string(radius) + " passes " + std::to_string(most);
            ASSERT_TRUE(jump.MayServe(static_cast<T>(rounded.real()), static_cast<T>(rounded.imag()))) << what;
            JumpComplex<T> landing;
            T growth = 0;
            ASSERT_EQ(jump.Jump(static_cast<T>(rounded.real()), static_cast<T>(rounded.imag()), most, landing, growth),
                      most)
                << what;
            const std::complex<double> iterated = Iterated(rounded, 4 * most);
            EXPECT_NEAR(static_cast<double>(landing.re), iterated.real(), tolerance) << what;
            EXPECT_NEAR(static_cast<double>(landing.im), iterated.imag(), tolerance) << what;
            EXPECT_GE(growth, 1) << what;
        }
    }
}

}  // namespace

TEST(RotationJumpTest, AJumpLandsWhereIteratingTheDiscsRotationDoes)
{
    ExpectJumpsAsIterated<double>(1e-12);
    ExpectJumpsAsIterated<long double>(1e-13);
}

TEST(RotationJumpTest, OnlyFixedPointsThatBarelyTurnTheirNeighboursJump)
{
    // Repelling by 1.004 a step (the cycle jumps serve it); the parabolic
    // points of the cardioid's cusp and of the disc of period 2, whose
    // series do not exist; the basilica; the centre's own Siegel disc.
    for (const auto& [re, im] : {std::pair{-0.7269L, 0.1889L}, {0.25L, 0.0L}, {-0.75L, 0.0L}, {-1.0L, 0.0L}})
        EXPECT_LT(RotationJumpOf<double>(re, im).tryNorm, 0) << re << " " << im;
    const RotationJump<double> jump = RotationJumpOf<double>(SiegelRe, SiegelIm);
    EXPECT_GT(jump.tryNorm, 0);
    // Beyond the disc where the series holds, a pixel is not tried; far out
    // Newton's method finds no w within it.
    EXPECT_FALSE(jump.MayServe(jump.alphaRe + 0.3, jump.alphaIm));
    JumpComplex<double> landing;
    double growth = 0;
    EXPECT_EQ(jump.Jump(jump.alphaRe + 0.6, jump.alphaIm, 100, landing, growth), 0);
    // A pixel at the centre itself stays there to the count's end.
    EXPECT_EQ(jump.Jump(jump.alphaRe, jump.alphaIm, 100, landing, growth), 100);
    EXPECT_EQ(landing.re, jump.alphaRe);
    EXPECT_EQ(landing.im, jump.alphaIm);
}
