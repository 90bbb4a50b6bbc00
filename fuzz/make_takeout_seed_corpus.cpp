// Writes a small seed corpus of Google Takeout JSON files for
// fuzz_takeout_json into the folder given as the only argument: the taken
// time as a string and as a number, and a file with only a creation time.

#include <string>
#include <utility>

#include "text_seeds.h"

namespace {

std::string Json(const std::string& taken) {
    return "{\n  \"title\": \"IMG_20230815_143005.jpg\",\n  \"description\": \"\",\n"
           "  \"imageViews\": \"12\",\n"
           "  \"creationTime\": {\n    \"timestamp\": \"1700000000\",\n"
           "    \"formatted\": \"Nov 14, 2023, 10:13:20 PM UTC\"\n  },\n" +
           taken +
           "  \"geoData\": {\n    \"latitude\": 48.8583701,\n    \"longitude\": 2.2944813,\n"
           "    \"altitude\": 35.0,\n    \"latitudeSpan\": 0.0,\n    \"longitudeSpan\": 0.0\n  },\n"
           "  \"url\": \"https://photos.google.com/photo/AF1QipOexample\"\n}\n";
}

std::string Taken(const std::string& timestamp) {
    return "  \"photoTakenTime\": {\n    \"timestamp\": " + timestamp +
           ",\n    \"formatted\": \"Aug 15, 2023, 6:30:05 AM UTC\"\n  },\n";
}

}  // namespace

int main(int argc, char** argv) {
    const std::pair<const char*, std::string> files[] = {
        {"string.json", Json(Taken("\"1692081005\""))},
        {"number.json", Json(Taken("1692081005"))},
        {"created.json", Json("")},
    };
    return tolvane::fuzz::WriteTextSeeds(argc, argv, files);
}
