#pragma once
// One sample text per app language (by language index), written to exercise what each script
// needs: Thai tone marks over upper vowels, Vietnamese stacked accents on capitals, kana and
// punctuation of CJK, accented Latin and Cyrillic.

#include <array>
#include <string_view>

namespace pw::text::samples {

inline constexpr std::array<std::string_view, 14> kLanguageNames = {
    "English", "Japanese",   "Korean",  "Simplified Chinese", "Traditional Chinese",
    "French",  "German",     "Spanish", "Portuguese",         "Russian",
    "Thai",    "Vietnamese", "Italian", "Indonesian"};

inline constexpr std::array<std::string_view, 14> kLanguageSamples = {
    "The quick brown fox jumps over the lazy dog. Make your own avatar!",
    "ようこそ！アバターを作って、すてきなおはなしを作ろう。「ありがとう」",
    "안녕하세요! 아바타를 만들고 재미있는 이야기를 꾸며 보세요.",
    "欢迎！制作你自己的头像，编写属于你的故事。",
    "歡迎！製作你自己的頭像，編寫屬於你的故事。",
    "Bienvenue ! Crée ton avatar : ça, c'est génial, où est l'été ? Œuf, garçon.",
    "Willkommen! Größe, Übung und Spaß – schön für Mädchen und Jungen.",
    "¡Bienvenido! ¿Qué tal? Niño, corazón, pingüino y año nuevo.",
    "Bem-vindo! Coração, avô, ação, pão, maçã e você.",
    "Добро пожаловать! Съешь же ещё этих мягких французских булок.",
    "ยินดีต้อนรับ สร้างอวตารของคุณเอง น้ำใจ ที่นี่ ปู่ย่า เด็กๆ ชอบเล่นกี๋",
    "Chào mừng! Tiếng Việt: Ấm áp, Ẩn, Ỗ, Ặc, Người, Trường học, Nghiêng.",
    "Benvenuto! Perché è così bello? Città, più, caffè e perciò.",
    "Selamat datang! Buat avatarmu sendiri dan ceritakan kisahmu.",
};

inline constexpr std::string_view kMixedLine =
    "Hi สวัสดี 你好 😀 Привет 👩🏽‍🚀 Ấn 🇹🇭";

}  // namespace pw::text::samples
