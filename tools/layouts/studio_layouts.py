# Writes the studio screen's layout, its two windows (the movie editor and the studio's message
# dialog) and the off-screen stage movies are drawn on for GIFs, as templates:
# assets/app/Screens/06.Studio.json, assets/app/Prefab/Window_Edit.json,
# assets/app/Prefab/Window_MInfo.json and assets/app/Prefab/Studio_GifStage.json. Run from the
# repository root; edit here, not in the JSON.
import json

def node(name, pos=None, size=None, comps=None, children=None, **kw):
    n = {"name": name}
    if pos is not None: n["position"] = pos
    if size is not None: n["size"] = size
    n.update(kw)
    if comps: n["components"] = comps
    if children: n["children"] = children
    return n

def img(sprite=None, **kw):
    c = {"type": "Image"}
    if sprite: c["sprite"] = sprite
    c.update(kw)
    return c

def text(t="", size=48, color="#4a2f5cff", **kw):
    c = {"type": "Text", "text": t, "fontSize": size, "color": color}
    c.update(kw)
    return c

def button(cb):
    return {"type": "Button", "onClick": cb}

STRETCH = {"anchors": "stretch"}
TOP = {"min": [0.5, 1], "max": [0.5, 1]}
BOTTOM = {"min": [0.5, 0], "max": [0.5, 0]}
ref = lambda p: {"node": p}

def pill(name, pos, cb, label_key, green=False, red=False):
    # Yes and no as pictures: the same in every language.
    return node(name, pos, [170, 170], [img("UI/UI#Button_No" if red else "UI/UI#Button_Yes"), button(cb)])

# ---- the studio dialog ----
groups = [
    node("GO_ButtonOkay", active=False, size=[800, 140], pos=[0, -250],
         children=[pill("Button_Okay", [0, 0], "OnClickClose", "OK", green=True)]),
    node("GO_ButtonCancel", active=False, size=[800, 140], pos=[0, -250],
         children=[pill("Button_Cancel", [190, 0], "OnClickClose", "", red=True)]),
    node("GO_ButtonScene", active=False, size=[800, 140], pos=[0, -250],
         children=[pill("Button_Scene", [-190, 0], "OnClickScene", "", green=True)]),
    node("GO_ButtonMain", active=False, size=[800, 140], pos=[0, -250],
         children=[pill("Button_Main", [-190, 0], "OnClickMain", "", green=True)]),
    node("GO_ButtonDeleteMovie", active=False, size=[800, 140], pos=[0, -250],
         children=[pill("Button_Save", [-190, 0], {"method": "OnClickSaveMovie", "arg": 1}, "", green=True),
                   pill("Button_NoSave", [190, 0], {"method": "OnClickSaveMovie", "arg": 0}, "", red=True)]),
    node("GO_ButtonDeleteMovieFile", active=False, size=[800, 140], pos=[0, -250],
         children=[pill("Button_DeleteMovie", [-190, 0], "OnClickDeleteMovie", "", green=True)]),
    node("GO_ButtonDeleteFrame", active=False, size=[800, 140], pos=[0, -250],
         children=[pill("Button_DeleteFrame", [-190, 0], "OnClickDeleteFrame", "", green=True)]),
    node("GO_ButtonShareGif", active=False, size=[800, 140], pos=[0, -250],
         children=[node("Button_ShareGif", [-190, 0], [170, 170], [img("UI/UI#Button_Share"), button("OnClickShareGif")]),
                   pill("Button_GifOkay", [190, 0], "OnClickClose", "", green=True)]),
]
info = {"template": 1, "root": node("Window_MInfo", size=[0, 0], anchors="stretch", children=[
    node("GO_Panel", size=[0, 0], anchors="stretch", active=False,
         comps=[img("UI/UI#138", color="#2a1f3ab0")]),
    node("GO_Window", [0, 0], [900, 760], active=False, comps=[
        img("UI/UI#Window", mode="sliced"),
        {"type": "MInfoController", "GO_Panel": ref("GO_Panel"), "Txt_Info": ref("GO_Window/Txt_Info"),
         **{g["name"]: ref("GO_Window/" + g["name"]) for g in groups}}],
        children=[node("Txt_Info", [0, 90], [780, 420], comps=[text("", 50)])] + groups),
]) }

# ---- the movie editor ----
edit = {"template": 1, "root": node("Window_Edit", size=[0, 0], anchors="stretch", children=[
    node("GO_Panel", size=[0, 0], anchors="stretch", active=False,
         comps=[img("UI/UI#138", color="#2a1f3ae0")]),
    node("GO_Window", [0, 0], [1040, 1820], active=False, comps=[
        img("UI/UI#Window", mode="sliced"),
        {"type": "EditController", "GO_Panel": ref("GO_Panel"), "IF_Title": ref("GO_Window/IF_Title"),
         "SR_Scene": ref("GO_Window/SR_Scene"), "SR_Frame": ref("GO_Window/SR_Frame"),
         "GO_FrameScrollbar": ref("GO_Window/GO_FrameScrollbar")}],
        children=[
            node("Button_Back", [-420, 800], [140, 140], comps=[img("UI/UI#Button_Exit"), button("OnClickStudio")]),
            node("IF_Title", [80, 800], [700, 120], comps=[img("UI/UI#Input_Field", mode="sliced"),
                                                           {"type": "InputField", "characterLimit": 20}],
                 children=[node("Txt_Title", size=[-44, -16], anchors="stretch",
                                comps=[text("", 50, align="middle left", wrap=False)])]),
            node("SR_Scene", [0, 510], [980, 360], comps=[img("UI/UI#138", color="#e8ddf4ff"),
                 {"type": "ScrollView", "content": ref("GO_Window/SR_Scene/GO_SceneContent"), "horizontal": True,
                  "vertical": False, "inertia": True}],
                 children=[node("GO_SceneContent", [0, 0], [0, 340], anchors={"min": [0, 0.5], "max": [0, 0.5]},
                                pivot=[0, 0.5])]),
            node("SR_Frame", [-20, -300], [920, 1160], comps=[img("UI/UI#138", color="#f4eefaff"),
                 {"type": "ScrollView", "content": ref("GO_Window/SR_Frame/GO_FrameContent"), "horizontal": False,
                  "vertical": True, "inertia": True, "verticalScrollbar": ref("GO_Window/GO_FrameScrollbar")}],
                 children=[node("GO_FrameContent", [0, 0], [900, 0], anchors=TOP, pivot=[0.5, 1])]),
            # Plain rectangles: the editor gives the bar the look every list's bar has.
            node("GO_FrameScrollbar", [480, -300], [16, 1140], comps=[img(),
                 {"type": "Scrollbar", "handle": ref("GO_Window/GO_FrameScrollbar/Handle"), "direction": "vertical", "value": 1}],
                 children=[node("Handle", size=[0, 0], anchors="stretch", comps=[img()])]),
        ]),
]) }

# ---- the studio screen ----
stage_layers = ["GO_Shadow", "GO_Avatar", "GO_Emoticon", "GO_Etc", "GO_Pet", "GO_SpeechBubble", "GO_Font"]
controller = {"type": "StudioController",
              "GO_MenuPanel": ref("GO_MenuPanel"), "GO_SubMenu": ref("GO_SubMenu"),
              "Txt_Settings": ref("GO_SubMenu/Entry_Settings/Txt_Settings"),
              "Txt_Tutorial": ref("GO_SubMenu/Entry_Tutorial/Txt_Tutorial"),
              "Txt_MoreApps": ref("GO_SubMenu/Entry_MoreApps/Txt_MoreApps"),
              "Txt_Exit": ref("GO_SubMenu/Entry_Exit/Txt_Exit"),
              "GO_WindowSetting": ref("Settings/GO_Window"), "GO_WindowTutorial": ref("Tutorial/GO_Window"),
              "GO_WindowMoreApps": ref("MoreApps/GO_Window"), "GO_WindowEdit": ref("Edit/GO_Window"),
              "GO_WindowInfo": ref("Info/GO_Window"),
              "SR_Movie": ref("GO_UI_ScrollView/SR_Movie"),
              "Img_Fade": ref("GO_UI_Top/Img_Fade"), "Img_Page": ref("GO_UI_Top/Img_Page"),
              "Img_Auto": ref("GO_UI_Top/Img_Auto"),
              "GO_Page": ref("GO_Page"), "GO_NextFrame": ref("GO_NextFrame"),
              "GO_Canvas_Background": ref("GO_Canvas_Background"),
              "GO_Background": ref("GO_Canvas_Background/GO_Background"),
              "GO_UI_Background": ref("GO_UI_Background"), "GO_UI_Top": ref("GO_UI_Top"),
              "GO_UI_ScrollView": ref("GO_UI_ScrollView"), "GO_UI_Menu": ref("GO_UI_Menu"),
              "GO_UI_Interval": ref("GO_UI_Interval"),
              "GO_GifProgress": ref("GO_GifProgress"),
              "Txt_GifProgress": ref("GO_GifProgress/GO_GifBox/Txt_GifProgress"),
              **{l: ref("GO_Canvas_Background/Stage/" + l) for l in stage_layers}}

def entry(name, key, sprite, cb, y):
    return node(name, [0, y], [520, 130], comps=[img("UI/UI#Menu_Entry", mode="sliced"), button(cb)],
                children=[node("Icon", [-190, 0], [90, 90], comps=[img("UI/UI#" + sprite, raycastTarget=False)]),
                          node(key, [50, 0], [360, 110], comps=[text("", 44, align="middle left", wrap=False)])])

# What a frame of a movie shows, on the screen and on the GIF stage alike.
def canvas_background():
    return node("GO_Canvas_Background", size=[0, 0], anchors="stretch", children=[
        node("GO_Background", size=[0, 0], anchors="stretch",
             comps=[img("Images/Scene/G/G0000", mode="tiled", raycastTarget=False)]),
        {"prefab": "Prefab/Scene_Stage", "name": "Stage"}])

def page_counter():
    return node("GO_Page", [0, -90], [300, 110], anchors=TOP, active=False,
                comps=[img("UI/UI#Button_Pill", mode="sliced", color="#2a1f3ad0", raycastTarget=False)],
                children=[node("Txt_Page", size=[-20, 0], anchors="stretch",
                               comps=[text("", 56, "#ffffffff", wrap=False)])])

def curtain(name):
    return node(name, size=[0, 0], anchors="stretch", active=False, comps=[img("UI/UI#138", color="#1b1226ff")])

gif_stage = {"template": 1, "root": node("Studio_GifStage", size=[0, 0], anchors="stretch", children=[
    canvas_background(), page_counter(), curtain("GO_Curtain")])}

screen = {"template": 1, "root": node("Canvas", size=[0, 0], anchors="stretch", comps=[controller], children=[
    {"prefab": "Prefab/Sounds"},
    canvas_background(),
    node("GO_UI_Background", size=[0, 0], anchors="stretch", comps=[img("UI/Loading_BT")]),
    node("GO_UI_Top", [0, -120], [1080, 240], anchors=TOP, comps=[img("UI/UI#Panel_Bar", mode="sliced")], children=[
        node("Button_Scene", [-440, 0], [150, 150], comps=[img("UI/UI#Button_BackScene"), button("OnClickScene")]),
        node("Img_Fade", [-100, 0], [150, 150], comps=[img("UI/UI#188"), button("OnClickFade")]),
        node("Img_Page", [70, 0], [150, 150], comps=[img("UI/UI#172"), button("OnClickPage")]),
        node("Img_Auto", [240, 0], [150, 150], comps=[img("UI/UI#167"), button("OnClickAuto")]),
    ]),
    node("GO_UI_ScrollView", [0, -120], [1080, 1560], children=[
        node("SR_Movie", [0, 0], [960, 1500], comps=[img("UI/UI#138", color="#ffffff40"),
             {"type": "ScrollView", "content": ref("GO_UI_ScrollView/SR_Movie/GO_Content"), "horizontal": False,
              "vertical": True, "inertia": True}],
             children=[node("GO_Content", [0, 0], [920, 0], anchors=TOP, pivot=[0.5, 1], children=[
                 node("GO_AddMovie", [0, -175], [920, 330], anchors=TOP, comps=[
                     img("UI/UI#Slot", mode="sliced", color="#fff6e0ff"), button("OnClickAddMovie")],
                     children=[node("Icon", [0, 0], [200, 200], comps=[img("UI/UI#Button_AddMovie", raycastTarget=False)])])])]),
        node("Button_ScrollReset", [440, -720], [120, 120], comps=[img("UI/UI#Button_ScrollReset"), button("OnClickScrollReset")]),
    ]),
    node("GO_UI_Menu", [440, -120], [150, 150], anchors=TOP, children=[
        node("Button_Menu", [0, 0], [150, 150], comps=[img("UI/UI#Button_Menu"), button("OnClickMenu")])]),
    node("GO_NextFrame", size=[0, 0], anchors="stretch", active=False,
         comps=[img(None, color="#00000000"), button("OnClickNextFrame")],
         children=[node("Icon", [420, 120], [160, 160], anchors={"min": [0.5, 0], "max": [0.5, 0]},
                        comps=[img("UI/UI#Button_NextFrame", raycastTarget=False)]),
                   node("Button_ExportGif", [-420, 120], [170, 170], anchors={"min": [0.5, 0], "max": [0.5, 0]},
                        comps=[img("UI/UI#Button_Movie"), button("OnClickExportPlaying")]),
                   node("Button_ExportVideo", [-230, 120], [170, 170], anchors={"min": [0.5, 0], "max": [0.5, 0]},
                        comps=[img("UI/UI#Button_Video"), button("OnClickExportPlayingVideo")])]),
    page_counter(),
    curtain("GO_UI_Interval"),
    node("GO_MenuPanel", size=[0, 0], anchors="stretch", active=False,
         comps=[img("UI/UI#138", color="#00000040"), button("OnClickMenu")]),
    node("GO_SubMenu", [230, -560], [580, 620], anchors=TOP, active=False,
         comps=[img("UI/UI#Panel_Menu", mode="sliced")], children=[
        entry("Entry_Settings", "Txt_Settings", "Menu_Settings", "OnClickSetting", 210),
        entry("Entry_Tutorial", "Txt_Tutorial", "Menu_Tutorial", "OnClickTutorial", 70),
        entry("Entry_MoreApps", "Txt_MoreApps", "Menu_MoreApps", "OnClickMoreApps", -70),
        entry("Entry_Exit", "Txt_Exit", "Menu_Exit", "OnClickExit", -210)]),
    # While a GIF is made: its progress, over everything but the dialog, taking the taps.
    node("GO_GifProgress", size=[0, 0], anchors="stretch", active=False,
         comps=[img("UI/UI#138", color="#2a1f3ab0")], children=[
        node("GO_GifBox", [0, 0], [640, 300], comps=[img("UI/UI#Window", mode="sliced", raycastTarget=False)], children=[
            node("Icon", [-170, 0], [170, 170], comps=[img("UI/UI#Button_Movie", raycastTarget=False)]),
            node("Txt_GifProgress", [90, 0], [320, 160], comps=[text("0 %", 80, wrap=False)])])]),
    {"prefab": "Prefab/Window_Edit", "name": "Edit"},
    {"prefab": "Prefab/Window_Settings", "name": "Settings"},
    {"prefab": "Prefab/Window_MoreApps", "name": "MoreApps"},
    {"prefab": "Prefab/Window_MTutorial", "name": "Tutorial"},
    {"prefab": "Prefab/Window_MInfo", "name": "Info"},
])}

for path, doc in [("assets/app/Screens/06.Studio.json", screen), ("assets/app/Prefab/Window_MInfo.json", info),
                  ("assets/app/Prefab/Window_Edit.json", edit),
                  ("assets/app/Prefab/Studio_GifStage.json", gif_stage)]:
    with open(path, "w") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")
