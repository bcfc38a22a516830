object ResForm: TTestWidget
  Caption = 'from a resource'
  object ResChild: TTestWidget
    Number = 5
  end
end
