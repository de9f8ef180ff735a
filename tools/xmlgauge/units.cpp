// The unit table: canonical names of unit texts and conversions within a dimension.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "xml_gauge.h"

namespace xmlgauge {

namespace {

enum class eDimension { None, Ratio, Angle, AngularSpeed, AngularAcceleration, Length, Area, Volume, Speed,
                        Acceleration, Time, Pressure, Temperature, Mass, MassRate, VolumeRate, Density, Force,
                        Torque, Power, Energy, Current, Potential, Frequency, Loudness, Text, Bool };

// How a unit's value is written: plainly, or as the radios' binary-coded decimal digits.
enum class eCoding { Plain, Bcd16, Bcd32, AdfBcd32 };

// value in the unit = base * scale + offset ... so base = (value - offset) / scale.
struct cUnit {
  const char* canonical;
  eDimension dimension;
  double scale;  // units per base unit
  double offset;
  const char* synonyms;  // '|' separated, lower case
  eCoding coding = eCoding::Plain;
};

constexpr double kPi = 3.14159265358979323846;
constexpr double kFoot = 0.3048;
constexpr double kInch = 0.0254;
constexpr double kPound = 0.45359237;
constexpr double kGallon = 3.785411784;  // litres
constexpr double kGravity = 9.80665;
constexpr double kSlug = kPound * kGravity / kFoot;  // kilograms

// The simulator's units of measurement with its names for them; its own misspellings
// ("farenheit") are synonyms too.
const cUnit kUnits[] = {
    {"number", eDimension::None, 1, 0, "numbers|scalar|times|ratio|keyframe|keyframes"},
    {"enum", eDimension::None, 1, 0, "enums|mask|flags"},
    {"bool", eDimension::Bool, 1, 0, "boolean|bools"},
    {"string", eDimension::Text, 1, 0, "strings"},
    {"bco16", eDimension::None, 1, 0, ""},
    // ratios: base is the fraction
    {"percent over 100", eDimension::Ratio, 1, 0, "percent_over_100|percentover100|part|parts"},
    {"percent", eDimension::Ratio, 100, 0, "percentage|per cent"},
    {"half", eDimension::Ratio, 2, 0, "halfs|halves"},
    {"third", eDimension::Ratio, 3, 0, "thirds"},
    {"position", eDimension::Ratio, 1, 0, ""},
    {"position 16k", eDimension::Ratio, 16384, 0, "position16k|position_16k"},
    {"position 32k", eDimension::Ratio, 32768, 0, "position32k|position_32k"},
    {"position 128", eDimension::Ratio, 128, 0, "position128|position_128"},
    {"percent scaler 16k", eDimension::Ratio, 16384, 0, "percent_scaler_16k"},
    {"percent scaler 32k", eDimension::Ratio, 32768, 0, "percent_scaler_32k"},
    {"percent scaler 2pow23", eDimension::Ratio, 8388608, 0, "percent_scaler_2pow23"},
    // angles: base is the radian
    {"radians", eDimension::Angle, 1, 0, "radian|rad"},
    {"degrees", eDimension::Angle, 180 / kPi, 0, "degree|deg"},
    {"grads", eDimension::Angle, 200 / kPi, 0, "grad"},
    {"rounds", eDimension::Angle, 1 / (2 * kPi), 0, "round"},
    {"degree angl16", eDimension::Angle, 65536 / (2 * kPi), 0, "degrees angl16"},
    {"degree angl32", eDimension::Angle, 4294967296.0 / (2 * kPi), 0, "degrees angl32"},
    {"degree latitude", eDimension::Angle, 180 / kPi, 0, "degrees latitude"},
    {"degree longitude", eDimension::Angle, 180 / kPi, 0, "degrees longitude"},
    // angular speeds: base is the radian per second
    {"radians per second", eDimension::AngularSpeed, 1, 0, "radian per second|rad/s"},
    {"degrees per second", eDimension::AngularSpeed, 180 / kPi, 0, "degree per second|deg/s"},
    {"rpm", eDimension::AngularSpeed, 60 / (2 * kPi), 0,
     "rpms|revolutions per minute|revolution per minute"},
    {"degree per second ang16", eDimension::AngularSpeed, 65536 / (2 * kPi), 0, "degrees per second ang16"},
    {"radians per second squared", eDimension::AngularAcceleration, 1, 0, "radian per second squared"},
    {"degrees per second squared", eDimension::AngularAcceleration, 180 / kPi, 0, "degree per second squared"},
    // lengths: base is the metre
    {"meters", eDimension::Length, 1, 0, "meter|metres|metre|m"},
    {"meter scaler 256", eDimension::Length, 256, 0, "meters scaler 256"},
    {"feet", eDimension::Length, 1 / kFoot, 0, "foot|ft"},
    {"inches", eDimension::Length, 1 / kInch, 0, "inch|in"},
    {"yards", eDimension::Length, 1 / 0.9144, 0, "yard|yd"},
    {"centimeters", eDimension::Length, 100, 0, "centimeter|cm"},
    {"millimeters", eDimension::Length, 1000, 0, "millimeter|mm"},
    {"kilometers", eDimension::Length, 0.001, 0, "kilometer|km"},
    {"nautical miles", eDimension::Length, 1 / 1852.0, 0, "nautical mile|nmiles|nmile|nmi"},
    {"decinmiles", eDimension::Length, 10 / 1852.0, 0, "decinmile"},
    {"miles", eDimension::Length, 1 / 1609.344, 0, "mile|mi"},
    {"decimiles", eDimension::Length, 10 / 1609.344, 0, "decimile"},
    // areas: base is the square metre
    {"square meters", eDimension::Area, 1, 0, "square meter|sq m|m2"},
    {"square centimeters", eDimension::Area, 1e4, 0, "square centimeter|sq cm|cm2"},
    {"square millimeters", eDimension::Area, 1e6, 0, "square millimeter|sq mm|mm2"},
    {"square kilometers", eDimension::Area, 1e-6, 0, "square kilometer|sq km|km2"},
    {"square inches", eDimension::Area, 1 / (kInch * kInch), 0, "square inch|sq in|in2"},
    {"square feet", eDimension::Area, 1 / (kFoot * kFoot), 0, "square foot|sq ft|ft2"},
    {"square yards", eDimension::Area, 1 / (0.9144 * 0.9144), 0, "square yard|sq yd|yd2"},
    {"square miles", eDimension::Area, 1 / (1609.344 * 1609.344), 0, "square mile"},
    // volumes: base is the litre
    {"liters", eDimension::Volume, 1, 0, "liter|litres|litre|l"},
    {"gallons", eDimension::Volume, 1 / kGallon, 0, "gallon|gal"},
    {"quarts", eDimension::Volume, 4 / kGallon, 0, "quart"},
    {"cubic meters", eDimension::Volume, 0.001, 0, "cubic meter|cu m|m3"},
    {"cubic centimeters", eDimension::Volume, 1000, 0, "cubic centimeter|cu cm|cm3"},
    {"cubic millimeters", eDimension::Volume, 1e6, 0, "cubic millimeter|cu mm|mm3"},
    {"cubic kilometers", eDimension::Volume, 1e-12, 0, "cubic kilometer|cu km|km3"},
    {"cubic inches", eDimension::Volume, 0.001 / (kInch * kInch * kInch), 0, "cubic inch|cu in|in3"},
    {"cubic feet", eDimension::Volume, 0.001 / (kFoot * kFoot * kFoot), 0, "cubic foot|cu ft|ft3"},
    {"cubic yards", eDimension::Volume, 0.001 / (0.9144 * 0.9144 * 0.9144), 0, "cubic yard|cu yd|yd3"},
    {"cubic miles", eDimension::Volume, 0.001 / (1609.344 * 1609.344 * 1609.344), 0, "cubic mile"},
    // speeds: base is the metre per second
    {"meters per second", eDimension::Speed, 1, 0, "meter per second|m/s|mps"},
    {"meters per second scaler 256", eDimension::Speed, 256, 0, "meter per second scaler 256"},
    {"knots", eDimension::Speed, 3600 / 1852.0, 0, "knot|kts|kt|kias|ktas|nautical miles per hour"},
    {"feet per second", eDimension::Speed, 1 / kFoot, 0, "foot per second|ft/s|fps"},
    {"feet per minute", eDimension::Speed, 60 / kFoot, 0, "foot per minute|ft/min|feet/minute|fpm"},
    {"kilometers per hour", eDimension::Speed, 3.6, 0, "kilometer per hour|km/h|kph"},
    {"miles per hour", eDimension::Speed, 3600 / 1609.344, 0, "mile per hour|mph"},
    {"meters per minute", eDimension::Speed, 60, 0, "meter per minute|m/min"},
    // The Mach number depends on the air around: it converts to nothing, as a plain number.
    {"mach", eDimension::None, 1, 0, "machs"},
    {"mach 3.2", eDimension::None, 1, 0, ""},
    // accelerations: base is the metre per second squared
    {"meters per second squared", eDimension::Acceleration, 1, 0, "meter per second squared"},
    {"feet per second squared", eDimension::Acceleration, 1 / kFoot, 0, "foot per second squared"},
    {"g force", eDimension::Acceleration, 1 / kGravity, 0, "gforce|gforces|g forces"},
    // times: base is the second
    {"seconds", eDimension::Time, 1, 0, "second|sec|secs|s"},
    {"second scaler 256", eDimension::Time, 256, 0, "seconds scaler 256"},
    {"milliseconds", eDimension::Time, 1000, 0, "millisecond|ms"},
    {"minutes", eDimension::Time, 1 / 60.0, 0, "minute|min"},
    {"hours", eDimension::Time, 1 / 3600.0, 0, "hour|hr|hrs"},
    {"hours over 10", eDimension::Time, 10 / 3600.0, 0, "hour over 10"},
    {"days", eDimension::Time, 1 / 86400.0, 0, "day"},
    {"years", eDimension::Time, 1 / (365.0 * 86400.0), 0, "year"},
    // pressures: base is the pascal
    {"pascals", eDimension::Pressure, 1, 0, "pascal|pa|newton per square meter|newtons per square meter"},
    {"kilopascals", eDimension::Pressure, 0.001, 0, "kilopascal|kpa"},
    {"millibars", eDimension::Pressure, 0.01, 0, "millibar|mbar|mbars|hectopascals|hectopascal|hpa"},
    {"millibar scaler 16", eDimension::Pressure, 0.16, 0, "millibars scaler 16"},
    {"bar", eDimension::Pressure, 1e-5, 0, "bars"},
    {"inches of mercury", eDimension::Pressure, 1 / 3386.389, 0, "inhg|inch of mercury"},
    {"inhg 64 over 64", eDimension::Pressure, 64 / 3386.389, 0, ""},
    {"millimeters of mercury", eDimension::Pressure, 1 / 133.322387415, 0, "millimeter of mercury|mmhg"},
    {"centimeters of mercury", eDimension::Pressure, 1 / 1333.22387415, 0, "centimeter of mercury|cmhg"},
    {"millimeters of water", eDimension::Pressure, 1 / 9.80665, 0, "millimeter of water"},
    {"kilogram force per square centimeter", eDimension::Pressure, 1 / 98066.5, 0,
     "kilograms force per square centimeter|kgf meter squared"},
    {"psi", eDimension::Pressure, 1 / 6894.757, 0,
     "pounds per square inch|pound per square inch|pound-force per square inch|lbf per square inch"},
    {"psi scaler 16k", eDimension::Pressure, 16384 / 6894.757, 0, ""},
    {"psf", eDimension::Pressure, 1 / 47.880259, 0,
     "pounds per square foot|pound per square foot|pound-force per square foot|lbf per square foot"},
    {"psf scaler 16k", eDimension::Pressure, 16384 / 47.880259, 0, ""},
    {"atmospheres", eDimension::Pressure, 1 / 101325.0, 0, "atmosphere|atm"},
    {"boost psi", eDimension::Pressure, 1 / 6894.757, -101325.0 / 6894.757, ""},
    {"boost inhg", eDimension::Pressure, 1 / 3386.389, -101325.0 / 3386.389, ""},
    {"boost cmhg", eDimension::Pressure, 1 / 1333.22387415, -101325.0 / 1333.22387415, ""},
    // temperatures: base is the kelvin
    {"kelvin", eDimension::Temperature, 1, 0, ""},
    {"celsius", eDimension::Temperature, 1, -273.15, "degrees celsius|degree celsius|c"},
    {"celsius scaler 16k", eDimension::Temperature, 16384, -273.15 * 16384, ""},
    {"celsius scaler 256", eDimension::Temperature, 256, -273.15 * 256, ""},
    {"celsius scaler 1/256", eDimension::Temperature, 1 / 256.0, -273.15 / 256.0, ""},
    {"fahrenheit", eDimension::Temperature, 1.8, -459.67, "farenheit|degrees fahrenheit|degree fahrenheit|f"},
    {"rankine", eDimension::Temperature, 1.8, 0, "degrees rankine|degree rankine"},
    // masses: base is the kilogram
    {"kilograms", eDimension::Mass, 1, 0, "kilogram|kg|kgs"},
    {"pounds", eDimension::Mass, 1 / kPound, 0, "pound|lbs|lb"},
    {"slugs", eDimension::Mass, 1 / kSlug, 0, "slug|geepound|geepounds"},
    {"tons", eDimension::Mass, 1 / (2000 * kPound), 0, "ton"},
    {"tonnes", eDimension::Mass, 0.001, 0, "tonne|metric ton|metric tons"},
    // mass and volume flows
    {"kilograms per second", eDimension::MassRate, 1, 0, "kilogram per second"},
    {"pounds per hour", eDimension::MassRate, 3600 / kPound, 0, "pound per hour"},
    {"cubic meters per second", eDimension::VolumeRate, 1, 0, "meter cubed per second|meters cubed per second"},
    {"gallons per hour", eDimension::VolumeRate, 3600 * 1000 / kGallon, 0, "gallon per hour|gph"},
    {"liters per hour", eDimension::VolumeRate, 3600 * 1000, 0, "liter per hour"},
    // densities: base is the kilogram per cubic metre
    {"kilograms per cubic meter", eDimension::Density, 1, 0, "kilogram per cubic meter"},
    {"slugs per cubic feet", eDimension::Density, kFoot * kFoot * kFoot / kSlug, 0,
     "slug per cubic feet|slugs per cubic foot|slug per cubic foot|slug/ft3"},
    {"pounds per gallon", eDimension::Density, kGallon / 1000 / kPound, 0, "pound per gallon|lbs/gallon"},
    // forces, torques, powers, energies
    {"newtons", eDimension::Force, 1, 0, "newton"},
    {"pounds force", eDimension::Force, 1 / (kPound * kGravity), 0, "pound force|lbf"},
    {"newton meters", eDimension::Torque, 1, 0, "newton meter"},
    {"foot pounds", eDimension::Torque, 1 / (kFoot * kPound * kGravity), 0,
     "foot pound|foot-pound|foot-pounds|lbf-feet|foot pound force"},
    {"kilogram meters", eDimension::Torque, 1 / kGravity, 0, "kilogram meter|kgf meter"},
    {"poundal feet", eDimension::Torque, 1 / (kFoot * kFoot * kPound), 0, "poundal foot"},
    {"watts", eDimension::Power, 1, 0, "watt"},
    {"kilowatts", eDimension::Power, 0.001, 0, "kilowatt|kw"},
    {"horsepower", eDimension::Power, 1 / 745.69987158, 0, "hp"},
    {"foot pounds per second", eDimension::Power, 1 / (kFoot * kPound * kGravity), 0,
     "ft lb per second|foot pound per second"},
    {"joules", eDimension::Energy, 1, 0, "joule"},
    {"btus", eDimension::Energy, 1 / 1055.05585262, 0, "btu"},
    // electricity
    {"amperes", eDimension::Current, 1, 0, "ampere|amps|amp"},
    {"volts", eDimension::Potential, 1, 0, "volt"},
    {"kilovolts", eDimension::Potential, 0.001, 0, "kilovolt|kv"},
    {"millivolts", eDimension::Potential, 1000, 0, "millivolt|mv"},
    // frequencies: base is the hertz; the radios' BCD codings convert through it
    {"hertz", eDimension::Frequency, 1, 0, "hz"},
    {"kilohertz", eDimension::Frequency, 0.001, 0, "khz"},
    {"megahertz", eDimension::Frequency, 1e-6, 0, "mhz"},
    {"frequency bcd16", eDimension::Frequency, 1, 0, "frequency_bcd16", eCoding::Bcd16},
    {"frequency bcd32", eDimension::Frequency, 1, 0, "frequency_bcd32", eCoding::Bcd32},
    {"frequency adf bcd32", eDimension::Frequency, 1, 0, "frequency_adf_bcd32", eCoding::AdfBcd32},
    // loudness: base is the bel
    {"bels", eDimension::Loudness, 1, 0, "bel"},
    {"decibels", eDimension::Loudness, 10, 0, "decibel|db"},
};

// Binary-coded decimal: each 4 bits one decimal digit. false when a nibble is no digit.
bool FromBcd(double value, double& out) {
  if (!(value >= 0) || value >= 4294967296.0) return false;
  uint32_t word = static_cast<uint32_t>(value);
  double n = 0, place = 1;
  for (int i = 0; i < 8; ++i, word >>= 4, place *= 10) {
    if ((word & 0xF) > 9) return false;
    n += (word & 0xF) * place;
  }
  out = n;
  return true;
}

double ToBcd(double n, int digits) {
  double remaining = std::fmod(std::round(std::fabs(n)), std::pow(10.0, digits));
  double out = 0, place = 1;
  for (int i = 0; i < digits; ++i, place *= 16) {
    out += std::fmod(remaining, 10.0) * place;
    remaining = std::floor(remaining / 10.0);
  }
  return out;
}

// Frequency BCD16: the four digits of a COM or NAV frequency in MHz without its leading 1
// (0x2095 is 120.95 MHz). Frequency BCD32: four digits before and four after the point of the
// frequency in MHz (0x01209500). Frequency ADF BCD32: the same of the frequency in kHz.
bool DecodeFrequency(const cUnit& u, double value, double& hertz) {
  double n = 0;
  switch (u.coding) {
    case eCoding::Plain: hertz = value / u.scale; return true;
    case eCoding::Bcd16: if (!FromBcd(value, n) || n > 9999) return false; hertz = 100e6 + n * 10e3; return true;
    case eCoding::Bcd32: if (!FromBcd(value, n)) return false; hertz = n * 100; return true;
    case eCoding::AdfBcd32: if (!FromBcd(value, n)) return false; hertz = n / 10; return true;
  }
  return false;
}

double EncodeFrequency(const cUnit& u, double hertz) {
  switch (u.coding) {
    case eCoding::Plain: return hertz * u.scale;
    case eCoding::Bcd16: return ToBcd(hertz / 10e3, 4);
    case eCoding::Bcd32: return ToBcd(hertz / 100, 8);
    case eCoding::AdfBcd32: return ToBcd(hertz * 10, 8);
  }
  return 0;
}

std::string Fold(const std::string& text) {
  std::string out;
  bool space = false;
  for (unsigned char c : text) {
    if (std::isspace(c)) {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += static_cast<char>(std::tolower(c));
  }
  return out;
}

const std::unordered_map<std::string, const cUnit*>& Names() {
  static const std::unordered_map<std::string, const cUnit*> names = [] {
    std::unordered_map<std::string, const cUnit*> m;
    for (const cUnit& u : kUnits) {
      m.emplace(u.canonical, &u);
      std::string all = u.synonyms;
      size_t start = 0;
      while (start < all.size()) {
        size_t bar = all.find('|', start);
        if (bar == std::string::npos) bar = all.size();
        if (bar > start) m.emplace(all.substr(start, bar - start), &u);
        start = bar + 1;
      }
    }
    return m;
  }();
  return names;
}

const cUnit* Find(const std::string& canonical) {
  auto it = Names().find(canonical);
  return it == Names().end() ? nullptr : it->second;
}

}  // namespace

std::string CanonicalUnit(const std::string& unitText) {
  const cUnit* u = Find(Fold(unitText));
  return u ? u->canonical : "";
}

bool UnitConvert(double value, const std::string& fromCanonical, const std::string& toCanonical, double& out) {
  const cUnit* from = Find(fromCanonical);
  const cUnit* to = Find(toCanonical);
  if (from == nullptr || to == nullptr) return false;
  if (from == to) {
    out = value;
    return true;
  }
  // A plain number reads in any unit as it is; a bool is 1 for any value but 0.
  if (to->dimension == eDimension::Bool && from->dimension != eDimension::Text) {
    out = value != 0.0 ? 1.0 : 0.0;
    return true;
  }
  if (from->dimension == eDimension::None || to->dimension == eDimension::None || from->dimension == eDimension::Bool) {
    if (from->dimension == eDimension::Text || to->dimension == eDimension::Text) return false;
    out = value;
    return true;
  }
  if (from->dimension != to->dimension) return false;
  if (from->coding != eCoding::Plain || to->coding != eCoding::Plain) {
    double hertz = 0;
    if (!DecodeFrequency(*from, value, hertz)) return false;
    out = EncodeFrequency(*to, hertz);
    return std::isfinite(out);
  }
  const double base = (value - from->offset) / from->scale;
  out = base * to->scale + to->offset;
  return std::isfinite(out);
}

}  // namespace xmlgauge
