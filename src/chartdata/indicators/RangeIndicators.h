#pragma once
// The point routines of BarIndicators.h for every bar of a range in one pass, for the
// scan, which shows a value at every bar of every product. Each routine writes
// out[i] = <point routine>(..., i) for from <= i <= to (cells inside out only), and every
// value is the point routine's own bit for bit: window extremes slide, window sums are
// kept in whole multiples of the smallest unit the values use, so they are exact, and a
// window the point routine could have summed with a rounding (or any bar a routine cannot
// take in one pass) is handed to the point routine itself.
#include "indicators/BarArrays.h"
#include "indicators/BarIndicators.h"

#include <span>

namespace zano {

void AverageRange(int n, int from, int to, BarValues values, std::span<float> out);
void Average4Range(int n, int first, int from, int to, BarValues open, BarValues high, BarValues low,
                   BarValues close, std::span<float> out);
void KairiRange(int n, int from, int to, BarValues values, std::span<float> out);
void PsychoRange(int n, int from, int to, BarValues values, std::span<float> out);
void PercentRRange(int n, int from, int to, BarValues high, BarValues low, BarValues close, std::span<float> out);
void RciRange(int n, int from, int to, BarValues values, std::span<float> out);
// The fields IchimokuCalc would fill at each bar; the others keep what out held.
void IchimokuRange(int lag, int n1, int n2, int n3, int first, int from, int to, BarValues high, BarValues low,
                   BarValues close, std::span<IchimokuValues> out);
void VrRange(int cell, int n, int first, int from, int to, BarValues close, const VolumeTable& volume,
             std::span<float> out);
void BaibaiRange(int cell, int from, int to, const VolumeTable& volume, std::span<float> out);

}  // namespace zano
