object DescribedForm: TDescribedForm
  Left = 10
  Top = 20
  BorderStyle = bsSingle
  Caption = 'Described'
  ClientHeight = 180
  ClientWidth = 320
  Color = clBtnFace
  Font.Name = 'MS Sans Serif'
  KeyPreview = True
  OldCreateOrder = False
  Position = poScreenCenter
  Visible = True
  OnCreate = FormCreate
  OnKeyPress = FormKeyPress
  PixelsPerInch = 96
  TextHeight = 16
end
