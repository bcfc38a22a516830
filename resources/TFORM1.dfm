object Form1: TForm1
  Left = 179
  Top = 117
  Width = 549
  Height = 304
  BorderIcons = [biSystemMenu]
  Caption = 'Zelvo test'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Visible = True
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  PixelsPerInch = 96
  TextHeight = 13
  object Label1: TLabel
    Left = 8
    Top = 40
    Width = 51
    Height = 26
    Caption = 'DropDown Multiselect'
    FocusControl = Zelvo1
    WordWrap = True
  end
  object Label2: TLabel
    Left = 128
    Top = 40
    Width = 67
    Height = 26
    Caption = 'DropDownList ItemDrag'
    FocusControl = Zelvo2
    WordWrap = True
  end
  object Label3: TLabel
    Left = 248
    Top = 40
    Width = 94
    Height = 39
    Caption = 'DropDownList ItemDrag CustomPopupWidth'
    FocusControl = Zelvo3
    WordWrap = True
  end
  object Label4: TLabel
    Left = 368
    Top = 40
    Width = 67
    Height = 65
    Caption = 'DropDownList ItemDrag Buttons Button''s Hint PinDown'
    FocusControl = Zelvo4
    WordWrap = True
  end
  object Label5: TLabel
    Left = 8
    Top = 168
    Width = 81
    Height = 39
    Caption = 'OwnerDrawFixed ItemDrag Buttons'
    FocusControl = Zelvo5
    WordWrap = True
  end
  object Label6: TLabel
    Left = 128
    Top = 168
    Width = 94
    Height = 78
    Caption = 'OwnerDrawVariable ItemDrag      Buttons                   - Up                        - Down                    - Pin'
    FocusControl = Zelvo6
    WordWrap = True
  end
  object Label7: TLabel
    Left = 248
    Top = 168
    Width = 97
    Height = 52
    Caption = 'DropDownList ItemDrag Buttons (-Pin) CustomInplaceEditor'
    FocusControl = Zelvo7
    WordWrap = True
  end
  object Label8: TLabel
    Left = 408
    Top = 160
    Width = 54
    Height = 39
    Caption = 'Flat look DropDown PinDown'
    FocusControl = FlatZelvo1
    WordWrap = True
  end
  object Zelvo1: TZelvo
    Left = 8
    Top = 8
    Width = 113
    Height = 21
    Style = csDropDown
        Items.Strings = (
      '1'
      '2'
      '3'
      '4'
      '5'
      '6'
      '7'
      '8'
      '9'
      '10'
      '11'
      '12')

    ItemDrag = False
    ItemHeight = 13
    DropDownCount = 7
    MultiSelect = True
    PopupListWidth = 0
    Buttons = []
    ButtonHint = 'Edit,New,Delete,Up,Down,Pin'
    ShowHint = False
    TabOrder = 0
  end
  object Zelvo2: TZelvo
    Left = 128
    Top = 8
    Width = 113
    Height = 21
    Style = csDropDownList
        Items.Strings = (
      '1'
      '2'
      '3'
      '4'
      '5'
      '6'
      '7'
      '8'
      '9'
      '10'
      '11'
      '12')

    ItemHeight = 13
    DropDownCount = 7
    MultiSelect = False
    PopupListWidth = 0
    Buttons = []
    ButtonHint = 'Edit,New,Delete,Up,Down,Pin'
    ShowHint = False
    TabOrder = 1
  end
  object Zelvo3: TZelvo
    Left = 248
    Top = 8
    Width = 65
    Height = 21
    Style = csDropDownList
        Items.Strings = (
      '1'
      '2'
      '3'
      '4'
      '5'
      '6'
      '7'
      '8'
      '9'
      '10'
      '11'
      '12')

    ItemHeight = 13
    DropDownCount = 7
    MultiSelect = False
    PopupListWidth = 113
    Buttons = []
    ButtonHint = 'Edit,New,Delete,Up,Down,Pin'
    ShowHint = False
    TabOrder = 2
  end
  object Zelvo4: TZelvo
    Left = 368
    Top = 8
    Width = 113
    Height = 21
    Style = csDropDownList
        Items.Strings = (
      'item1'
      'item2'
      'item3'
      'item4'
      'item5'
      'item6'
      'item7'
      'item8'
      'item9'
      'item10'
      'item11'
      'item12'
      'item13'
      'item14'
      'item15'
      'item16'
      'item17'
      'item18'
      'item19'
      'item20')

    PinDown = True
    ItemHeight = 13
    DropDownCount = 7
    MultiSelect = False
    PopupListWidth = 0
    Buttons = [zlvbEdit, zlvbNew, zlvbDelete, zlvbUp, zlvbDown, zlvbPin]
    ButtonHint = 'Edit,New,Delete,Up,Down,Pin'
    ShowHint = True
    ParentShowHint = False
    TabOrder = 3
  end
  object Zelvo5: TZelvo
    Left = 8
    Top = 136
    Width = 113
    Height = 21
    Style = csOwnerDrawFixed
        Items.Strings = (
      '1'
      '2'
      '3'
      '4'
      '5'
      '6'
      '7'
      '8'
      '9'
      '10'
      '11'
      '12')

    ItemHeight = 17
    DropDownCount = 7
    MultiSelect = False
    PopupListWidth = 0
    Buttons = [zlvbEdit, zlvbNew, zlvbDelete, zlvbUp, zlvbDown, zlvbPin]
    ButtonHint = 'Edit,New,Delete,Up,Down,Pin'
    ShowHint = False
    Text = '1'
    OnDrawItem = Zelvo5DrawItem
    OnEditItem = Zelvo5EditItem
    TabOrder = 4
  end
  object Zelvo6: TZelvo
    Left = 128
    Top = 136
    Width = 113
    Height = 21
    Style = csOwnerDrawVariable
        Items.Strings = (
      '1'
      '2'
      '3'
      '4'
      '5'
      '6'
      '7'
      '8'
      '9'
      '10'
      '11')

    ItemHeight = 17
    DropDownCount = 7
    MultiSelect = False
    PopupListWidth = 0
    Buttons = [zlvbUp, zlvbDown, zlvbPin]
    ButtonHint = 'Edit,New,Delete,Up,Down,Pin'
    ShowHint = False
    OnDrawItem = Zelvo5DrawItem
    OnMeasureItem = Zelvo6MeasureItem
    TabOrder = 5
  end
  object Zelvo7: TZelvo
    Left = 248
    Top = 136
    Width = 153
    Height = 21
    Style = csDropDownList
        Items.Strings = (
      'C:\Autoexec.bat'
      'C:\Windows\Win.ini'
      'C:\My Documents\Readme.txt')

    PinDown = True
    ItemHeight = 13
    DropDownCount = 7
    MultiSelect = False
    PopupListWidth = 200
    Buttons = [zlvbEdit, zlvbNew, zlvbDelete, zlvbUp, zlvbDown]
    ButtonHint = 'Edit,New,Delete,Up,Down,Pin'
    ShowHint = False
    Text = 'C:\Autoexec.bat'
    OnEditItem = Zelvo7EditItem
    OnNewItem = Zelvo7NewItem
    TabOrder = 6
  end
  object Button1: TButton
    Left = 456
    Top = 248
    Width = 75
    Height = 25
    Caption = 'Button1'
    TabOrder = 8
    OnClick = Button1Click
  end
  object FlatZelvo1: TFlatZelvo
    Left = 408
    Top = 136
    Width = 129
    Height = 21
    Style = csDropDown
        Items.Strings = (
      'Flat 100'
      'Flat 200'
      'Flat 300'
      'Flat 400'
      'Flat 500'
      'Flat 600')

    PinDown = True
    ItemHeight = 13
    DropDownCount = 5
    MultiSelect = False
    PopupListWidth = 0
    Buttons = [zlvbEdit, zlvbNew, zlvbDelete, zlvbUp, zlvbDown, zlvbPin]
    ButtonHint = 'Edit,New,Delete,Up,Down,Pin'
    ShowHint = True
    Color = clWindow
    ParentShowHint = False
    TabOrder = 7
  end
end
