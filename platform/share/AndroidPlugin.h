#pragma once
// The maker's Android plug-in, reached through the calls it offers. Only an Android build has a
// real one; elsewhere Instance gives nothing and the app never calls it. Tests use the recording
// double.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pw {

class AndroidPlugin {
 public:
  virtual ~AndroidPlugin() = default;

  // Hands an encoded file to the plug-in, which puts it into the shared picture collection under
  // that name; returns at once and reports nothing back.
  virtual void SaveImageAndroid(std::string_view file_name,
                                const std::vector<std::uint8_t>& bytes) = 0;

  // The plug-in object from the static "instance" method of `class_name`; nothing where no
  // plug-in exists (every desktop run).
  static std::unique_ptr<AndroidPlugin> Instance(std::string_view class_name);
};

class RecordingAndroidPlugin : public AndroidPlugin {
 public:
  struct Call {
    std::string file_name;
    std::vector<std::uint8_t> bytes;
  };

  void SaveImageAndroid(std::string_view file_name,
                        const std::vector<std::uint8_t>& bytes) override {
    calls_.push_back(Call{std::string(file_name), bytes});
  }
  const std::vector<Call>& calls() const { return calls_; }

 private:
  std::vector<Call> calls_;
};

}  // namespace pw
