// The unit table: synonyms fold to one canonical name; conversions stay within a dimension.
#include <gtest/gtest.h>

#include "xml_gauge.h"

namespace {

TEST(XmlGaugeUnits, SynonymsFoldToCanonicalNames) {
  const struct {
    const char* text;
    const char* canonical;
  } cases[] = {
      {"Bool", "bool"}, {"boolean", "bool"}, {"Number", "number"}, {"numbers", "number"}, {"enum", "enum"},
      {"Percent", "percent"}, {"percentage", "percent"}, {"percent over 100", "percent over 100"},
      {"Percent  Over 100", "percent over 100"}, {"position", "position"}, {"position 16k", "position 16k"},
      {"RPM", "rpm"}, {"revolutions per minute", "rpm"}, {"knots", "knots"}, {"Knot", "knots"}, {"kts", "knots"},
      {"feet", "feet"}, {"foot", "feet"}, {"ft", "feet"}, {"feet per minute", "feet per minute"},
      {"ft/min", "feet per minute"}, {"degrees", "degrees"}, {"degree", "degrees"}, {"radians", "radians"},
      {"seconds", "seconds"}, {"second", "seconds"}, {" sec ", "seconds"}, {"hours", "hours"},
      {"millibars", "millibars"}, {"inHg", "inches of mercury"}, {"celsius", "celsius"}, {"pounds", "pounds"},
      {"gallons", "gallons"}, {"string", "string"}, {"furlongs", ""}, {"", ""},
      // the simulator's own spellings and the units its radios, electrics and engines use
      {"farenheit", "fahrenheit"}, {"amps", "amperes"}, {"Volts", "volts"}, {"Frequency BCD16", "frequency bcd16"},
      {"Frequency BCD32", "frequency bcd32"}, {"Frequency ADF BCD32", "frequency adf bcd32"}, {"MHz", "megahertz"},
      {"KHz", "kilohertz"}, {"psf", "psf"}, {"slug per cubic feet", "slugs per cubic feet"}, {"GPH", "gallons per hour"},
      {"pounds per hour", "pounds per hour"}, {"ft lb per second", "foot pounds per second"}, {"mach", "mach"},
      {"G Force", "g force"}, {"Degree latitude", "degree latitude"}, {"decinmiles", "decinmiles"},
      {"sq ft", "square feet"}, {"cu in", "cubic inches"}, {"bar", "bar"}, {"mmHg", "millimeters of mercury"},
      {"Newton meters", "newton meters"}, {"Watts", "watts"}, {"decibels", "decibels"}, {"half", "half"},
      {"percent scaler 16k", "percent scaler 16k"}, {"rounds", "rounds"}, {"keyframe", "number"},
  };
  for (const auto& c : cases) EXPECT_EQ(xmlgauge::CanonicalUnit(c.text), c.canonical) << c.text;
}

TEST(XmlGaugeUnits, ConversionsWithinADimension) {
  const struct {
    double value;
    const char* from;
    const char* to;
    bool converts;
    double out;
  } cases[] = {
      {50, "percent", "percent over 100", true, 0.5}, {0.25, "percent over 100", "percent", true, 25},
      {1, "position", "position 16k", true, 16384}, {1, "radians", "degrees", true, 57.29577951308232},
      {180, "degrees", "radians", true, 3.141592653589793}, {60, "rpm", "degrees per second", true, 360},
      {1, "knots", "meters per second", true, 0.5144444444444445}, {60, "feet per second", "feet per minute", true, 3600},
      {1000, "feet", "meters", true, 304.8}, {1, "nautical miles", "feet", true, 6076.115485564304},
      {90, "minutes", "hours", true, 1.5}, {2, "seconds", "milliseconds", true, 2000},
      {100, "celsius", "fahrenheit", true, 212}, {0, "celsius", "kelvin", true, 273.15},
      {29.92, "inches of mercury", "millibars", true, 1013.2076}, {1, "gallons", "liters", true, 3.785411784},
      {7, "number", "rpm", true, 7}, {7, "rpm", "number", true, 7}, {5, "number", "bool", true, 1},
      {0, "percent", "bool", true, 0}, {1, "enum", "number", true, 1},
      {1, "feet", "seconds", false, 0}, {1, "knots", "rpm", false, 0}, {1, "string", "number", false, 0},
      {1, "furlongs", "feet", false, 0},
      {212, "farenheit", "celsius", true, 100}, {3, "amps", "amperes", true, 3}, {1, "bar", "psi", true, 14.5037738},
      {1, "square feet", "square inches", true, 144}, {1, "cubic feet", "liters", true, 28.316846592},
      {1, "g force", "feet per second squared", true, 32.174048556}, {1, "slugs", "pounds", true, 32.174048556},
      {1, "kilowatts", "watts", true, 1000}, {2, "bels", "decibels", true, 20}, {1, "mach", "number", true, 1},
      {1, "volts", "amperes", false, 0}, {1, "psf", "pascals", true, 47.880259}, {1, "half", "percent", true, 50},
      // the radios' codings: 120.95 MHz, 110.50 MHz, 1234.5 kHz
      {120.95, "megahertz", "frequency bcd16", true, 0x2095}, {0x2095, "frequency bcd16", "megahertz", true, 120.95},
      {0x1050, "frequency bcd16", "frequency bcd32", true, 0x01105000},
      {0x01209500, "frequency bcd32", "megahertz", true, 120.95}, {1234.5, "kilohertz", "frequency adf bcd32", true, 0x12345000},
      {0x03440000, "frequency adf bcd32", "kilohertz", true, 344}, {0x20A5, "frequency bcd16", "megahertz", false, 0},
      {0x2095, "frequency bcd16", "seconds", false, 0},
  };
  for (const auto& c : cases) {
    double out = -12345;
    EXPECT_EQ(xmlgauge::UnitConvert(c.value, c.from, c.to, out), c.converts) << c.from << " -> " << c.to;
    if (c.converts) {
      EXPECT_NEAR(out, c.out, 1e-4) << c.from << " -> " << c.to;
    }
  }
}

TEST(XmlGaugeUnits, EveryNameOfTheTableFoldsToItself) {
  // A canonical name is its own synonym, and a name read once more gives the same unit.
  for (const char* name : {"amperes", "frequency bcd16", "psf scaler 16k", "celsius scaler 256", "degree angl16",
                           "meters per second scaler 256", "kilogram force per square centimeter", "boost inhg"}) {
    EXPECT_EQ(xmlgauge::CanonicalUnit(name), name);
    double out = 0;
    EXPECT_TRUE(xmlgauge::UnitConvert(1, name, name, out)) << name;
    EXPECT_EQ(out, 1) << name;
  }
}

}  // namespace
